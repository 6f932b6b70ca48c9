/*
 * Launches the application on a data folder and checks the tables, the main window and the stage
 * that result. Tests that need earlier state prepare it first, by writing files into the folder,
 * or by launching, storing rows and dropping m_app before a second launch. Results are read from
 * the running application's state and widgets, or from the table files themselves, which tells
 * what reached the disk from what is only in memory.
 */
#include "AppFixture.h"
#include "StoredRows.h"

#include "app/ControlTitles.h"
#include "app/MainWindow.h"
#include "emitter/EmitterSlider.h"
#include "emitter/FireworksController.h"
#include "particles/Simulation.h"
#include "stage/StageView.h"
#include "state/WindowFrames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QMap>
#include <QSignalSpy>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace {

// Reads one value of a table file directly, bypassing the application.
QString storedValue(const QString& file, const QString& table, const QString& field)
{
    sqlite3* db = nullptr;
    QString result;
    // Opening read-only keeps the check from creating a missing file. A missing file, table or row
    // leaves the result empty, so a comparison with non-empty text then fails.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        // A parameter can stand for a value but not for a table name, so the table is joined into
        // the statement and only the field is bound.
        const QByteArray sql = "select value from " + table.toUtf8() + " where field=?";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            const QByteArray f = field.toUtf8();
            // SQLite takes its own copy of the bytes, because f goes out of scope before the
            // statement is finalized.
            sqlite3_bind_text(stmt, 1, f.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                // The column text belongs to the statement, so it is copied into the QString
                // before the statement is finalized.
                result = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        }
        // Runs after a failed prepare too: stmt is then null, which SQLite accepts here as nothing
        // to do.
        sqlite3_finalize(stmt);
    }
    // Stands outside the success branch because a failed open can still hand back a connection
    // that has to be closed.
    sqlite3_close(db);
    return result;
}

} // namespace

TEST_F(AppFixture, FirstLaunchCreatesDataFolderAndShowsTitledWindow)
{
    AppDelegate& app = launch();
    for (const char* name : { "Data0.data", "Data1.data", "Data2.data" }) {
        EXPECT_TRUE(QFile::exists(dataFolder() + "/" + name)) << name;
    }
    // The row counts of the three tables are fixed here, so adding or removing a row in a table
    // means changing its number too.
    EXPECT_EQ(app.state().values(SettingsTable::Windows).size(), 20);
    EXPECT_EQ(app.state().values(SettingsTable::Preferences).size(), 99);
    EXPECT_EQ(app.state().values(SettingsTable::General).size(), 24);
    EXPECT_EQ(app.state().appName(), QStringLiteral("Starbloom"));
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(app.window()->windowTitle(), QStringLiteral("Starbloom"));
    EXPECT_EQ(app.state().appVersion(), QCoreApplication::applicationVersion());
}

TEST_F(AppFixture, FirstLaunchCentresAndStoresTheMainFrame)
{
    AppDelegate& app = launch();
    const Frame f = Frame::of(*app.window());
    const QSizeF screen = WindowFrames::getScreensize(false);
    // The left edge is rounded to a whole number: a screen 1920 wide and a window 801 wide give
    // 559.5, stored as 560.
    EXPECT_DOUBLE_EQ(f.left, std::round((screen.width() - f.width) * 0.5));
    // Read from the file while the application is still running, so the frame must have been
    // written during the launch and not at closing.
    EXPECT_EQ(storedValue(dataFolder() + "/Data0.data", "Windows", "Width0"),
        WindowFrames::storedNumber(f.width));
    EXPECT_EQ(storedValue(dataFolder() + "/Data0.data", "Windows", "Top0"),
        WindowFrames::storedNumber(f.top));
}

TEST_F(AppFixture, StageIsHostedAt640By480WithTheMarginsOfTheWindow)
{
    AppDelegate& app = launch();
    StageView* stage = app.window()->fireworksView();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->objectName(), QStringLiteral("fireworksView"));
    // Lets pending layout and resize events take effect before the geometry is measured.
    QApplication::processEvents();
    EXPECT_EQ(stage->size(), QSize(640, 480));
    const QRect inWindow(stage->mapTo(app.window(), QPoint(0, 0)), stage->size());
    EXPECT_EQ(inWindow.left(), MainWindow::kStageLeft);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: in a window 600
    // high, a stage from row 50 to row 529 leaves 600 - 529 - 1 = 70 rows below it.
    EXPECT_EQ(app.window()->height() - inWindow.bottom() - 1, MainWindow::kStageBottom);
    EXPECT_EQ(app.window()->width() - stage->width(), MainWindow::kStageMarginWidth);
    EXPECT_EQ(app.window()->height() - stage->height(), MainWindow::kStageMarginHeight);
}

TEST_F(AppFixture, StageShowsBrightSparksOnBlack)
{
    // A fixed display, looked at once a simulated second: some moment between rockets shows
    // few sparks, but within 20 s bursts light the stage while most of it stays black.
    AppDelegate& app = launch();
    auto& sim = app.firecontroller()->simulation();
    // The seed is set before the reset, so the display starts over with it and runs the same way
    // each time.
    sim.layer().seed = 1;
    sim.reset();
    StageView* stage = app.window()->fireworksView();
    int brightest = 0;
    // Ends as soon as one look has found more than 50 bright pixels, so the full 20 seconds are
    // simulated only when the sparks stay few.
    for (int second = 1; second <= 20 && brightest <= 50; ++second) {
        for (int i = 0; i < 60; ++i) {
            // Sixty steps of 1/60 s make one simulated second without waiting for real time.
            sim.step(1.0 / 60.0);
        }
        stage->refresh();
        const QImage shot = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int bright = 0;
        int black = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                // Takes the strongest channel, so a pure colour counts in full: (200, 10, 10) is
                // bright at 200 although its average is low. Values from 8 to 160 count as neither
                // bright nor black.
                const int m = std::max({ qRed(p), qGreen(p), qBlue(p) });
                bright += m > 160 ? 1 : 0;
                black += m < 8 ? 1 : 0;
            }
        }
        // Checked at every look, so a stage washed out by a burst fails even if the other moments
        // are dark.
        EXPECT_GT(black, shot.width() * shot.height() / 2) << "at " << second << " s";
        brightest = std::max(brightest, bright);
    }
    EXPECT_GT(brightest, 50);
}

TEST_F(AppFixture, DamagedTableFileDoesNotStopTheLaunchAndIsKept)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    // These bytes lack the header that a SQLite database starts with, so the file cannot be read
    // as one.
    const QByteArray garbage(3000, 'x');
    {
        // The inner scope closes the file, and so flushes it, before the launch reads it.
        QFile f(dataFolder() + "/Data0.data");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    AppDelegate& app = launch();
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(app.state().values(SettingsTable::Windows),
        SettingsSchema::defaults(SettingsTable::Windows));
    // The table in memory holds the defaults, yet the file must keep its former bytes: falling
    // back must not write over it.
    QFile f(dataFolder() + "/Data0.data");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), garbage);
}

// Tables made to never end: the launch reads them as the defaults and goes on.
TEST_F(AppFixture, LaunchGoesOnPastTablesThatNeverEnd)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    QMap<QString, QByteArray> before;
    for (const char* table : { "Windows", "Preferences", "General" }) {
        // The first letter picks the table: W for Windows, P for Preferences, and General for the
        // one that is left.
        const QString file = dataFolder() + "/"
            + QString::fromLatin1(SettingsSchema::fileName(table[0] == 'W' ? SettingsTable::Windows
                    : table[0] == 'P' ? SettingsTable::Preferences
                                      : SettingsTable::General));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        // A view answers a select just as a table of that name would. Its recursion has no end
        // condition, so the IDs run 1, 2, 3 and on, and a reader that waits for the last row would
        // never finish.
        const QByteArray view = QByteArray("create view ") + table
            + " as with recursive r(ID,field,value) as (select 1,'a','1' union all select "
              "ID+1,'a','1' from r) select * from r";
        EXPECT_EQ(sqlite3_exec(db, view.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Taken after the database is closed, so these are the final bytes to compare with after
        // the launch.
        before[file] = f.readAll();
    }
    AppDelegate& app = launch();
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(app.firecontroller()->rocketVelocitySlider()->floatValue(), 400.0F);
    // The first two hold the folders the preferences window resolved.
    EXPECT_EQ(app.state().values(SettingsTable::Preferences).mid(2),
        SettingsSchema::defaults(SettingsTable::Preferences).mid(2));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile f(it.key());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
    }
}

TEST_F(AppFixture, LaunchRemovesLeftoverTemporaryFilesAndKeepsItsOwn)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    // Only the first name has the form of a leftover temporary file. The others come close to it
    // or to the table names, and have to survive the cleaning.
    for (const char* name :
        { "/.starbloom-Data6.data-Ab12Cd", "/Data4.data", "/notes.txt", "/Data1.data.backup" }) {
        QFile f(dataFolder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    launch();
    EXPECT_FALSE(QFile::exists(dataFolder() + "/.starbloom-Data6.data-Ab12Cd"));
    EXPECT_TRUE(QFile::exists(dataFolder() + "/Data4.data"));
    EXPECT_TRUE(QFile::exists(dataFolder() + "/Data1.data.backup"));
    EXPECT_TRUE(QFile::exists(dataFolder() + "/notes.txt"));
    EXPECT_TRUE(QFile::exists(dataFolder() + "/Data2.data"));
}

// The same rule as the sliders: the leading number of the stored text.
TEST_F(AppFixture, GeneralOptionsReadTheLeadingNumberOfTheirText)
{
    AppDelegate& first = launch();
    // Expected results: "1abc" counts as 1 and is on, " 7" is on despite its leading space, "0.9"
    // is off because its fraction does not count, "abc" has no number and is off, and "1e999" is
    // on.
    const std::vector<std::pair<const char*, const char*>> stored { { "Value04", "1abc" },
        { "Value06", " 7" }, { "Value07", "0.9" }, { "Value08", "abc" }, { "Value09", "1e999" } };
    for (const auto& [row, value] : stored) {
        storeRow(first.state(), SettingsTable::General, QString::fromLatin1(row),
            QString::fromLatin1(value));
    }
    // The rows went to the disk only, so a second launch has to read them. The reference first
    // must not be used from here on.
    m_app.reset();
    AppDelegate& app = launch();
    EXPECT_TRUE(app.state().isOn(GeneralOption::NumberPictures));
    EXPECT_TRUE(app.state().isOn(GeneralOption::Unassigned6));
    EXPECT_FALSE(app.state().isOn(GeneralOption::Unassigned7));
    EXPECT_FALSE(app.state().isOn(GeneralOption::Unassigned8));
    EXPECT_TRUE(app.state().isOn(GeneralOption::Unassigned9));
}

TEST_F(AppFixture, StageTakesTheStoredHighlightsPreference)
{
    // Soft until the options store says otherwise, read at launch.
    AppDelegate& first = launch();
    EXPECT_EQ(first.firecontroller()->fireworksView()->highlights(),
        starbloom::particles::Highlights::Soft);
    first.state().storeFlag(Option::SoftHighlights, false);
    m_app.reset();
    AppDelegate& app = launch();
    EXPECT_EQ(app.firecontroller()->fireworksView()->highlights(),
        starbloom::particles::Highlights::Clip);
}

TEST_F(AppFixture, ReplaceInMemoryChangesMemoryOnly)
{
    AppDelegate& app = launch();
    app.state().replaceInMemory(Preference::MovieLength, QStringLiteral("7"));
    EXPECT_EQ(app.state().values(SettingsTable::Preferences).at(5), QStringLiteral("7"));
    // Reading the table again brings back "14", which shows that the "7" never reached the file.
    app.state().rereadPreferences();
    EXPECT_EQ(app.state().values(SettingsTable::Preferences).at(5), QStringLiteral("14"));
}

TEST_F(AppFixture, ClosingTheMainWindowAnnouncesIt)
{
    AppDelegate& app = launch();
    // The spy has to be connected before the window closes, or it would miss the signal.
    QSignalSpy closing(app.window(), &MainWindow::windowWillClose);
    app.window()->close();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(app.window()->isVisible());
}

TEST_F(AppFixture, LoadAndSaveButtonsGetTheirColouredTitlesInTheSystemFont)
{
    AppDelegate& app = launch();
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const struct {
        const char* name;
        QColor color;
    } expected[] = { { "pictureSaveButton", ControlTitles::saveTitleColor() },
        { "loadPositionsButton", ControlTitles::loadTitleColor() },
        { "savePositionsButton", ControlTitles::saveTitleColor() } };
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (const auto& e : expected) {
        QAbstractButton* button = nullptr;
        for (QWidget* w : windows) {
            // Each top-level window is searched until one has the button; the null check keeps the
            // first match from being replaced by a later window's result.
            if (button == nullptr) {
                button = w->findChild<QAbstractButton*>(QString::fromLatin1(e.name));
            }
        }
        ASSERT_NE(button, nullptr) << e.name;
        // Names the Active colour group, so the result does not depend on whether the button is
        // enabled or its window has the focus.
        EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::ButtonText), e.color)
            << e.name;
        EXPECT_EQ(button->font().family(), system.family()) << e.name;
    }
    EXPECT_EQ(ControlTitles::saveTitleColor().green(), 160);
    EXPECT_EQ(ControlTitles::saveTitleColor().blue(), 230);
    (void)app;
}
