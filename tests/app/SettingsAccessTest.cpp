/*
 * Checks how AppState turns keys into stored rows and stored text back into numbers, flags,
 * choices and frames. The state keeps the rows it has read in memory, so tests write a row, have
 * the table read again and then ask the typed accessor. Where the file itself matters, a second
 * AppState with the same application name reads it afresh. The fixture prepares its own state and
 * does not launch the application.
 */
#include "AppFixture.h"
#include "StoredRows.h"

#include "state/AppState.h"
#include "store/SettingsSchema.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The typed accessors read and keep rows as the schema says: by name, with their defaults,
// ranges and choices.
class SettingsAccessTest : public AppFixture {
protected:
    // The steps build on each other: the name is set before the store is created, and the data
    // folder is made before the tables.
    void SetUp() override
    {
        AppFixture::SetUp();
        m_state.setAppName(QStringLiteral("Starbloom"));
        m_state.createStore();
        m_state.store().createDataFolder();
        m_state.store().createMissingTables();
    }

    AppState m_state;
};

// A key is resolved in two steps, from key to row index and from index to the row's description,
// whose field is the stored name. A key inserted or moved in the middle of an enumeration would
// shift the later ones and show up here.
TEST_F(SettingsAccessTest, EveryKeyNamesItsStoredRow)
{
    EXPECT_EQ(SettingsSchema::row(SettingsTable::Preferences,
                  SettingsSchema::rowIndex(Preference::MovieFadeInLength))
                  .field,
        QStringLiteral("Value07"));
    // The last stored slider, so a change in the number of sliders or in where their rows begin is
    // noticed.
    EXPECT_EQ(SettingsSchema::row(SettingsTable::Preferences,
                  SettingsSchema::rowIndex(sliderPreference(kStoredSliderCount - 1)))
                  .field,
        QStringLiteral("Value23"));
    EXPECT_EQ(SettingsSchema::row(SettingsTable::General,
                  SettingsSchema::rowIndex(GeneralOption::RestoreSettingsPanel))
                  .field,
        QStringLiteral("Value05"));
    // Part 3 of a window is its top edge, the parts being width, height, left and top.
    EXPECT_EQ(SettingsSchema::row(
                  SettingsTable::Windows, SettingsSchema::rowIndex(StoredWindow::Guide, 3))
                  .field,
        QStringLiteral("Top2"));
    EXPECT_EQ(
        SettingsSchema::row(SettingsTable::Options, SettingsSchema::rowIndex(Option::SoundDistance))
            .field,
        QStringLiteral("SoundDistance"));
}

TEST_F(SettingsAccessTest, PopupIndicesOutsideTheirRangeReadAsNothing)
{
    struct Case {
        const char* stored;
        std::optional<int> index;
    };
    // The valid range ends at 54. Text is read as its leading number and cut to a whole one, so
    // "3.9abc" gives 3, and "x", with no number at all, gives 0, which is a valid index. "1e999"
    // is too large for a double and reads as nothing.
    const Case cases[] = {
        { "54", 54 },
        { "55", std::nullopt },
        { "-1", std::nullopt },
        { "3.9abc", 3 },
        { "1e999", std::nullopt },
        { "x", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        storeRow(m_state, SettingsTable::Preferences, QStringLiteral("Value05"),
            QString::fromLatin1(c.stored));
        // The accessor answers from memory, so the row just stored has to be read in first.
        m_state.rereadPreferences();
        EXPECT_EQ(m_state.index(Preference::MovieLength), c.index);
    }
}

TEST_F(SettingsAccessTest, OptionsStartAtTheirDefaultsAndAreMadeOnTheFirstStore)
{
    m_state.readTable(SettingsTable::Options);
    const QString path = m_state.store().tablePath(SettingsTable::Options);
    // Reading a table that does not exist yields the defaults and must not create its file.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(m_state.isOn(Option::SoftHighlights));
    EXPECT_EQ(m_state.choice(Option::BackdropFit), QStringLiteral("fill"));
    EXPECT_EQ(m_state.integer(Option::SoundVolume), 80);
    EXPECT_EQ(m_state.integer(Option::SoundDistance), 300);
    EXPECT_FALSE(m_state.isOn(Option::LiveSound));

    m_state.storeInteger(Option::SoundVolume, 35);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(m_state.integer(Option::SoundVolume), 35) << "kept in memory as stored";
    m_state.storeFlag(Option::LiveSound, true);
    m_state.storeText(Option::BackdropFit, QStringLiteral("centre"));

    // Shares nothing with m_state but the name, so what it returns has come from the file.
    AppState next;
    next.setAppName(QStringLiteral("Starbloom"));
    next.createStore();
    next.readTable(SettingsTable::Options);
    EXPECT_EQ(next.integer(Option::SoundVolume), 35);
    EXPECT_TRUE(next.isOn(Option::LiveSound));
    EXPECT_EQ(next.choice(Option::BackdropFit), QStringLiteral("centre"));
}

TEST_F(SettingsAccessTest, OptionsOutsideTheirRangeOrChoicesAreKeptInBounds)
{
    m_state.storeText(Option::SoundVolume, QStringLiteral("250"));
    m_state.storeText(Option::BackdropDimmer, QStringLiteral("-5"));
    m_state.storeText(Option::BackdropFit, QStringLiteral("stretch"));
    m_state.readTable(SettingsTable::Options);
    // A number beyond its range goes to the nearer bound, 250 to 100 and -5 to 0, while an unknown
    // choice falls back to the default, "fill".
    EXPECT_EQ(m_state.integer(Option::SoundVolume), 100);
    EXPECT_EQ(m_state.integer(Option::BackdropDimmer), 0);
    EXPECT_EQ(m_state.choice(Option::BackdropFit), QStringLiteral("fill"));
}

TEST_F(SettingsAccessTest, FramesAreStoredAsTheirFourRows)
{
    m_state.storeFrame(StoredWindow::SettingsPanel, Frame { 12.5, 40, 300, 620.25 });
    m_state.readTable(SettingsTable::Windows);
    const QStringList rows = m_state.values(SettingsTable::Windows);
    // A Frame is written left, top, width, height, but its rows are width, height, left, top. The
    // panel's four rows start at index 4, after the four of the first window.
    EXPECT_EQ(rows.mid(4, 4),
        (QStringList { QStringLiteral("300"), QStringLiteral("620.25"), QStringLiteral("12.5"),
            QStringLiteral("40") }));
    EXPECT_EQ(m_state.storedFrame(StoredWindow::SettingsPanel), (Frame { 12.5, 40, 300, 620.25 }));
    // Storing one window's frame must leave the rows of the others alone; this one still reads as
    // a default Frame.
    EXPECT_EQ(m_state.storedFrame(StoredWindow::Main), Frame {});
}

} // namespace
