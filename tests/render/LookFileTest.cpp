/*
 * Checks the two sources of an EmitterLook: text with one slider per line, and the rows kept by
 * SettingsStore. Text is strict, so a bad line fails the parse and the reason names it; stored
 * rows are lenient, and odd values become numbers within the sliders' ranges. Positions that
 * neither source mentions keep their factory values. The stored tests run in a temporary data
 * folder.
 */
#include "render/LookFile.h"

#include "store/SettingsStore.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace starbloom::render {
namespace {

using particles::EmitterLook;

TEST(LookFile, WhatIsPrintedReadsBackUnchanged)
{
    EmitterLook look;
    look.positions[0] = 7.25f;
    look.positions[6] = 12.5f;
    // Needs eight significant digits: printed with seven, 33.33333 would read back as the float
    // below.
    look.positions[13] = 33.333332f;
    std::string why;
    const auto back = LookFile::parse(LookFile::format(look), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, look);
}

TEST(LookFile, MissingNamesKeepTheFactoryPositions)
{
    std::string why;
    // One text covers a comment line, a blank line, indentation, a trailing comment, a CRLF
    // ending, missing spaces round '=' and a plus sign.
    const auto look
        = LookFile::parse("# mine\n\n  rocketBirth=20  # busy\r\nexplodeLife = +3\n", &why);
    ASSERT_TRUE(look) << why;
    EmitterLook expected;
    expected.positions[1] = 20;
    expected.positions[6] = 3;
    EXPECT_EQ(*look, expected);
}

TEST(LookFile, BadLinesAreRefusedWithTheirNumber)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // Lines count from 1, and a repeated name is refused rather than the later value winning. 1e30
    // still fits in a float, so it takes the range check to refuse it.
    for (const Case& c : { Case { "rocketBirth = 5\nrocketBrith = 5\n", "line 2: unknown slider" },
             Case { "rocketBirth = 5\nrocketBirth = 6\n", "line 2: 'rocketBirth' is given twice" },
             Case { "rocketBirth 5\n", "line 1: expected" },
             Case { "rocketBirth = fast\n", "line 1: 'fast' is not a number" },
             Case { "rocketBirth = 1e999\n", "line 1:" }, Case { "rocketBirth = \n", "line 1:" },
             Case { "animateSpeed = 1e30\n",
                 "line 1: 'animateSpeed' = '1e30' is outside its range 0 to 300" },
             Case { "rocketBirth = 5\nexplodeLife = 0.5\n",
                 "line 2: 'explodeLife' = '0.5' is outside its range 1 to 100" },
             Case { "rocketVelocity = -1\n", "line 1:" } }) {
        std::string why;
        EXPECT_FALSE(LookFile::parse(c.text, &why)) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(LookFile::read("/nonexistent/look.txt", &why));
    EXPECT_NE(why.find("/nonexistent/look.txt"), std::string::npos);
}

// XDG_DATA_HOME decides where the store keeps its files, so pointing it at a temporary folder
// leaves the user's own settings alone and starts each test with none.
class StoredLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_previous = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_previous); }

    QTemporaryDir m_home;
    QByteArray m_previous;
};

TEST_F(StoredLook, ReadsTheStoredRowsAsTheProgramDoes)
{
    std::string why;
    EXPECT_FALSE(storedLook(&why));
    EXPECT_NE(why.find("no stored settings"), std::string::npos);

    const SettingsStore store(QStringLiteral("Starbloom"));
    store.createDataFolder();
    store.createTable(SettingsTable::Preferences);
    store.store(Preference::ExplodeLife, QStringLiteral("12.5"));
    // Reads as its leading number, 7; the row below has no number at all and reads as 0.
    store.store(Preference::RocketBirth, QStringLiteral("  7abc"));
    store.store(Preference::AnimateSpeed, QStringLiteral("abc"));
    const auto look = storedLook(&why);
    ASSERT_TRUE(look) << why;
    EmitterLook expected;
    expected.positions[6] = 12.5f;
    expected.positions[1] = 7;
    expected.positions[13] = 0;
    EXPECT_EQ(*look, expected);

    // Rows out of the sliders' ranges read as the sliders clamp them: a runaway speed of
    // 1e30 percent is the slider's 300.
    store.store(Preference::AnimateSpeed, QStringLiteral("1e30"));
    store.store(Preference::RocketVelocity, QStringLiteral("-4"));
    const auto clamped = storedLook(&why);
    ASSERT_TRUE(clamped) << why;
    EXPECT_EQ(clamped->positions[13], 300.0f);
    EXPECT_EQ(clamped->positions[3], 0.0f);
}

TEST_F(StoredLook, ATableThatNeverEndsReadsAsTheFactoryLook)
{
    const SettingsStore store(QStringLiteral("Starbloom"));
    store.createDataFolder();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.tablePath(SettingsTable::Preferences).toUtf8().constData(), &db),
        SQLITE_OK);
    // The view stands in for the table, and its recursive query yields rows without end.
    // storedLook has to stop by itself, since a plain loop over the rows would hang here.
    ASSERT_EQ(sqlite3_exec(db,
                  "create view Preferences as with recursive r(ID,field,value) as (select "
                  "1,'Value10','1' union all select ID+1,'Value10','1' from r) select * from r",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    std::string why;
    const auto look = storedLook(&why);
    ASSERT_TRUE(look) << why;
    EXPECT_EQ(*look, EmitterLook {});
}

} // namespace
} // namespace starbloom::render
