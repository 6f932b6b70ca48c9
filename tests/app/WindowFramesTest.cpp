#include "AppFixture.h"

#include "app/MainWindow.h"
#include "app/WindowFrames.h"
#include "emitter/SettingsPanel.h"
#include "state/Frame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

void storeFrame(AppDelegate& app, int window, const Frame& f)
{
    const QString n = QString::number(window);
    app.state().saveData0(WindowFrames::storedNumber(f.width), "Width" + n);
    app.state().saveData0(WindowFrames::storedNumber(f.height), "Height" + n);
    app.state().saveData0(WindowFrames::storedNumber(f.left), "Left" + n);
    app.state().saveData0(WindowFrames::storedNumber(f.top), "Top" + n);
}

} // namespace

TEST(FrameConversion, RoundTripsThroughQtGeometry)
{
    const Frame f { 100, 200, 800, 600 };
    EXPECT_TRUE(Frame::fromQt(f.toQt()) == f);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The bottom-left origin: a frame at top 0 touches the primary screen's bottom edge.
    EXPECT_EQ((Frame { 0, 0, 10, 10 }).toQt().bottom(), screen.bottom());
}

TEST(StoredNumbers, ShortestSinglePrecisionText)
{
    EXPECT_EQ(WindowFrames::storedNumber(640), QStringLiteral("640"));
    EXPECT_EQ(WindowFrames::storedNumber(123.5), QStringLiteral("123.5"));
    EXPECT_EQ(WindowFrames::storedNumber(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(WindowFrames::readNumber(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(WindowFrames::readNumber(QStringLiteral("123.5")), 123.5);
}

TEST_F(AppFixture, StoredMainFrameIsRestoredExactly)
{
    storeFrame(launch(), 0, Frame { 100, 200, 800, 600 });
    AppDelegate& app = launch();
    EXPECT_EQ(Frame::of(*app.window()), (Frame { 100, 200, 800, 600 }));
}

TEST_F(AppFixture, CentreOptionCentresEveryLaunchAndSettingsFrameNeedsOptionFive)
{
    {
        AppDelegate& first = launch();
        storeFrame(first, 0, Frame { 100, 200, 800, 600 });
        storeFrame(first, 1, Frame { 30, 40, 296, 559 });
        first.state().saveData2("1", "Value05");
    }
    {
        AppDelegate& app = launch();
        EXPECT_EQ(app.state().settingsFrame(), (Frame { 30, 40, 296, 559 }));
        app.state().saveData2("1", "Value01");
    }
    AppDelegate& app = launch();
    const Frame f = Frame::of(*app.window());
    const QSizeF screen = WindowFrames::getScreensize(false);
    EXPECT_DOUBLE_EQ(f.left, std::round((screen.width() - f.width) * 0.5));
    EXPECT_TRUE(app.state().settingsFrame() == Frame {});
    // The centred frame is not stored: the table still holds the old one.
    EXPECT_EQ(app.state().windowValue(2), QStringLiteral("100"));
}

TEST_F(AppFixture, FrameOffEveryScreenComesBackOntoThePrimaryScreen)
{
    storeFrame(launch(), 0, Frame { -20000, 15000, 650, 589 });
    AppDelegate& app = launch();
    const QRect placed = app.window()->geometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(placed));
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
    Frame::apply(*panel, moved);
    QApplication::processEvents();
    EXPECT_EQ(app.state().settingsFrame(), moved);
    app.state().reloadOnlyDB1();
    AppDelegate& reread = app;
    QStringList rows;
    reread.state().store().populate(SettingsStore::Table::Windows, rows);
    EXPECT_EQ(rows.mid(4, 4), (QStringList { "296", "559", "40", "60" }));
    panel->close();
    EXPECT_FALSE(app.state().isSidebarOpen());
    app.settingsWindow()->openSettings();
    EXPECT_EQ(Frame::of(*panel), moved);
}
