/*
 * Checks how window frames travel between the stored table, the state and the real windows. Most
 * tests launch once to have a store, write rows into it, and launch again to see what the
 * application makes of them; what it then writes back is checked as well. Stored frames measure
 * their top from the bottom of the primary screen, while Qt measures from the top, so comparisons
 * are made either as Frame or as QRect, not across the two. The later tests feed in extreme
 * values, which must still end in a window of usable size that can be reached on the screen.
 */
#include "AppFixture.h"
#include "StoredRows.h"

#include "app/MainWindow.h"
#include "emitter/SettingsPanel.h"
#include "stage/StageSize.h"
#include "stage/StageView.h"
#include "state/Frame.h"
#include "state/ScreenBounds.h"
#include "state/WindowFrames.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

// Window 0 is the main window and 1 the settings panel; the number ends each row's name, as in
// "Width1". The values go through storedNumber(), so they are written in the form the application
// itself uses.
void storeFrame(AppDelegate& app, int window, const Frame& f)
{
    const QString n = QString::number(window);
    storeRow(app.state(), SettingsTable::Windows, "Width" + n, WindowFrames::storedNumber(f.width));
    storeRow(
        app.state(), SettingsTable::Windows, "Height" + n, WindowFrames::storedNumber(f.height));
    storeRow(app.state(), SettingsTable::Windows, "Left" + n, WindowFrames::storedNumber(f.left));
    storeRow(app.state(), SettingsTable::Windows, "Top" + n, WindowFrames::storedNumber(f.top));
}

// Four rows for each window, in the order width, height, left, top: the main window has indices 0
// to 3 and the settings panel 4 to 7. This differs from Frame, which starts with left and top.
QStringList storedRows(AppDelegate& app)
{
    QStringList rows;
    rows = app.state().store().read(SettingsTable::Windows);
    return rows;
}

} // namespace

TEST(FrameConversion, RoundTripsThroughQtGeometry)
{
    const Frame f { 100, 200, 800, 600 };
    // The vertical flip is applied twice, so it cancels out whatever the height of the screen.
    EXPECT_TRUE(Frame::fromQt(f.toQt()) == f);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The bottom-left origin: a frame at top 0 touches the primary screen's bottom edge.
    EXPECT_EQ((Frame { 0, 0, 10, 10 }).toQt().bottom(), screen.bottom());
}

TEST(StoredNumbers, ShortestSinglePrecisionText)
{
    EXPECT_EQ(WindowFrames::storedNumber(640), QStringLiteral("640"));
    EXPECT_EQ(WindowFrames::storedNumber(123.5), QStringLiteral("123.5"));
    // 0.1 has no exact binary form; in single precision it is about 0.1000000015. The shortest
    // text that still reads back as the same single is expected, not those digits.
    EXPECT_EQ(WindowFrames::storedNumber(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(WindowFrames::readNumber(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(WindowFrames::readNumber(QStringLiteral("123.5")), 123.5);
}

TEST_F(AppFixture, StoredMainFrameIsRestoredExactly)
{
    // The first launch serves only to give a store to write to; the frame takes effect when the
    // second one reads it.
    storeFrame(launch(), 0, Frame { 100, 200, 640, 500 });
    AppDelegate& app = launch();
    EXPECT_EQ(Frame::of(*app.window()), (Frame { 100, 200, 640, 500 }));
}

TEST_F(AppFixture, CentreOptionCentresEveryLaunchAndSettingsFrameNeedsOptionFive)
{
    {
        AppDelegate& first = launch();
        storeFrame(first, 0, Frame { 100, 200, 640, 500 });
        storeFrame(first, 1, Frame { 30, 40, 296, 559 });
        // Makes the next launch take up the settings panel's stored frame.
        storeRow(first.state(), SettingsTable::General, "Value05", "1");
    }
    {
        AppDelegate& app = launch();
        EXPECT_EQ(app.state().settingsFrame(), (Frame { 30, 40, 296, 559 }));
        // From here on the next launch centres the main window. "Value05" is not changed by the
        // test, yet the settings frame is expected to be empty after that launch.
        storeRow(app.state(), SettingsTable::General, "Value01", "1");
    }
    AppDelegate& app = launch();
    const Frame f = Frame::of(*app.window());
    const QSizeF screen = WindowFrames::getScreensize(false);
    // Halves are rounded to whole pixels: on a screen 1920 wide, a window 641 wide would give
    // 639.5 and so 640.
    EXPECT_DOUBLE_EQ(f.left, std::round((screen.width() - f.width) * 0.5));
    EXPECT_TRUE(app.state().settingsFrame() == Frame {});
    // The centred frame is not stored, also not by the moves and resizes of showing the
    // window: the table still holds the old one.
    QTest::qWait(450); // past the end of the resize showing made
    EXPECT_EQ(storedRows(app).mid(0, 4), (QStringList { "640", "500", "100", "200" }));
    // A move by the user is stored.
    app.window()->move(app.window()->pos() + QPoint(7, 0));
    QApplication::processEvents();
    // Index 2 is the left row. It starts from the centred position, not from the old stored 100,
    // since that is where the window was when it moved.
    EXPECT_EQ(storedRows(app).value(2), WindowFrames::storedNumber(f.left + 7));
}

TEST_F(AppFixture, FrameOffEveryScreenComesBackOntoThePrimaryScreen)
{
    storeFrame(launch(), 0, Frame { -20000, 15000, 650, 589 });
    AppDelegate& app = launch();
    const QRect placed = app.window()->geometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(placed));
    // Only the position is corrected; a size that fits is kept.
    EXPECT_EQ(placed.size(), QSize(650, 589));
    // The corrected frame is what the table holds now.
    AppDelegate& again = launch();
    EXPECT_EQ(again.window()->geometry(), placed);
}

TEST_F(AppFixture, SettingsPanelFrameIsStoredOnMoveAndRememberedOnClose)
{
    AppDelegate& app = launch();
    app.settingsWindow()->openSettings();
    SettingsPanel* panel = app.settingsWindow();
    const Frame moved { 40, 60, 296, 559 };
    // Moves the real panel, so the state and the table have to learn of it through the window's
    // events, which are processed next.
    Frame::apply(*panel, moved);
    QApplication::processEvents();
    EXPECT_EQ(app.state().settingsFrame(), moved);
    app.state().rereadPreferences();
    AppDelegate& reread = app;
    QStringList rows;
    rows = reread.state().store().read(SettingsTable::Windows);
    // Indices 4 to 7 are the settings panel's rows: width and height first, then left and top.
    EXPECT_EQ(rows.mid(4, 4), (QStringList { "296", "559", "40", "60" }));
    panel->close();
    EXPECT_FALSE(app.state().isSidebarOpen());
    app.settingsWindow()->openSettings();
    // Closing must not lose the frame: the reopened panel takes the same place.
    EXPECT_EQ(Frame::of(*panel), moved);
}

TEST_F(AppFixture, StoredFramesOutOfAllProportionGiveAWindowOfASaneSizeWhollyOnScreen)
{
    // The values are kept as text and stored unconverted, because "nan" or "1e39" has to reach the
    // application's own reading.
    struct Case {
        const char* what;
        const char* width;
        const char* height;
        const char* left;
        const char* top;
    };
    // The limits matter in turn: 1e12 is beyond an int, 1e39 is beyond a float's largest value of
    // about 3.4e38, and the positions near 2147483647 overflow an int as soon as a width or height
    // is added. Others are ordinary numbers that lie far off the screen or are out of proportion.
    const Case cases[] = {
        { "huge", "300000", "250000", "100", "100" },
        { "beyond int", "1e12", "1e12", "-1e12", "1e12" },
        { "beyond float", "1e39", "1e39", "1e39", "-1e39" },
        { "negative position", "800", "600", "-2147483648", "-2147483000" },
        { "tiny", "1", "1", "10", "10" },
        { "not a number position", "800", "600", "nan", "nan" },
        { "right at int's end", "700", "500", "2147483000", "2147483000" },
        { "huge far below left", "1e9", "1e9", "-1e9", "-1e9" },
        { "wide far right", "100000", "321", "1500", "890" },
        { "tall far right below", "481", "321", "99999", "-99999" },
    };
    for (const Case& c : cases) {
        {
            AppDelegate& first = launch();
            storeRow(first.state(), SettingsTable::Windows, "Width0", c.width);
            storeRow(first.state(), SettingsTable::Windows, "Height0", c.height);
            storeRow(first.state(), SettingsTable::Windows, "Left0", c.left);
            storeRow(first.state(), SettingsTable::Windows, "Top0", c.top);
        }
        AppDelegate& app = launch();
        QApplication::processEvents();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect g = app.window()->geometry();
        // The window fits the screen, so all of it is on the screen.
        EXPECT_TRUE(area.contains(g))
            << c.what << ": " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        EXPECT_GE(g.width(), StageSize::kMinimumWidth + MainWindow::kStageMarginWidth) << c.what;
        EXPECT_GE(g.height(), StageSize::kMinimumHeight + MainWindow::kStageMarginHeight) << c.what;
        // What the window took is what is stored.
        const QStringList rows = storedRows(app);
        // The table must hold the corrected size, or each later launch would have to correct the
        // same bad rows again.
        EXPECT_EQ(rows.value(0), QString::number(g.width())) << c.what;
        EXPECT_EQ(rows.value(1), QString::number(g.height())) << c.what;
        // Ends this case's application, so that the next case starts with none running.
        m_app.reset();
    }
}

TEST(ScreenBoundsFit, AWindowLargerThanTheScreenKeepsItsTitleBarAndMenusOnIt)
{
    const QRect area(0, 30, 800, 570);
    const QMargins decorations(1, 24, 1, 1);
    // Stored frames far off the screen, for a window whose minimum exceeds the screen.
    const Frame frames[] = { { -1e9, -1e9, 1e9, 1e9 }, { 1500, 890, 100000, 321 },
        { 99999, -99999, 481, 321 }, { -5000, 5000, 900, 700 } };
    for (const Frame& frame : frames) {
        // The minimum of 1000 by 700 wins over both the stored size and the area of 800 by 570, so
        // all four frames give the same result: client top left at 0 + 1 and 30 + 24, that is (1,
        // 54).
        const QRect g = ScreenBounds::bounded(frame, area, QSize(1000, 700), decorations).toQt();
        EXPECT_EQ(g.size(), QSize(1000, 700)) << frame;
        // The decorations' top-left corner is the area's: title bar and menus start on it.
        EXPECT_EQ(g.topLeft(), area.topLeft() + QPoint(1, 24)) << frame;
    }
    // A window too wide only: on screen from its left, wholly on it from top to bottom.
    const QRect wide
        = ScreenBounds::bounded({ 1500, 890, 100000, 321 }, area, QSize(1000, 300), decorations)
              .toQt();
    EXPECT_EQ(wide.left(), 1);
    // With its decorations this window is 24 + 300 + 1 = 325 high and fits into 570. QRect's
    // bottom() is the last row inside, so adding 1 gives the row of the lower border, which may be
    // at most the area's last row, 599.
    EXPECT_GE(wide.top(), area.top() + 24);
    EXPECT_LE(wide.bottom() + 1, area.bottom());
}

TEST_F(AppFixture, MainWindowIsNeverSmallerThanTheSmallestStage)
{
    AppDelegate& app = launch();
    // Asks for less than the minimum on purpose; the window has to refuse through its own limits.
    app.window()->resize(100, 100);
    QApplication::processEvents();
    EXPECT_GE(app.window()->width(), StageSize::kMinimumWidth + MainWindow::kStageMarginWidth);
    EXPECT_GE(app.window()->height(), StageSize::kMinimumHeight + MainWindow::kStageMarginHeight);
    const StageSize& size = *app.stageSize();
    EXPECT_TRUE(size.validateWidth());
    EXPECT_TRUE(size.validateHeight());
    // An exact match: at the window's minimum, what is left after the margins is just the smallest
    // stage.
    EXPECT_EQ(app.window()->fireworksView()->size(),
        QSize(StageSize::kMinimumWidth, StageSize::kMinimumHeight));
}

TEST_F(AppFixture, RememberedSettingsFrameOffEveryScreenOpensThePanelOnScreen)
{
    {
        AppDelegate& first = launch();
        storeFrame(first, 0, Frame { 100, 200, 650, 589 });
        storeFrame(first, 1, Frame { 1e9, -1e9, 1e7, 1e7 });
        // Without this option the remembered frame would not be the one under test.
        storeRow(first.state(), SettingsTable::General, "Value05", "1");
    }
    AppDelegate& app = launch();
    app.settingsWindow()->openSettings();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect g = app.settingsWindow()->geometry();
    // Weaker than for the main window: a reachable piece of 100 by 100 is enough, and the panel
    // need not lie wholly on the screen. Rectangles that do not meet intersect in an empty one of
    // width 0, which fails.
    EXPECT_GE(area.intersected(g).width(), 100);
    EXPECT_GE(area.intersected(g).height(), 100);
    EXPECT_LE(g.width(), area.width());
}
