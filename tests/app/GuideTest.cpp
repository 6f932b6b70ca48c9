/*
 * Checks the guide window: where it first appears, that its moves are kept, and that a picture
 * dropped on it reaches the open command. Showing or closing the guide has to change the window,
 * the open flag in the state and the menu item together, so the tests look at all three. After a
 * move, processEvents() lets the window's events be handled before anything is read.
 */
#include "AppFixture.h"

#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "prefs/OpenCommand.h"
#include "state/Frame.h"
#include "tour/GuideController.h"
#include "tour/GuideWindow.h"
#include "ui/DropView.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QUrl>

TEST_F(AppFixture, FirstGuideShowingSitsAtTheMainWindowsLeftEdge)
{
    AppDelegate& app = launch();
    QAction* item = app.menus()->item("emitterShow");
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    GuideWindow* guide = app.guideWindow();
    ASSERT_TRUE(guide->isVisible());
    const Frame main = Frame::of(*app.window());
    const Frame placed = Frame::of(*guide);
    EXPECT_EQ(placed.width, 450);
    EXPECT_EQ(placed.height, 542);
    EXPECT_EQ(placed.left, main.left);
    // For a main window with top 100 and height 700 this is 100 + 700 - 623 = 177.
    EXPECT_EQ(placed.top, main.top + main.height - 623);
    EXPECT_EQ(guide->windowTitle(), QStringLiteral("Emitter Guide"));
    EXPECT_TRUE(app.state().isGuideOpen());
    EXPECT_FALSE(item->isEnabled());
    // The guide's text covers the sliders and the particles.
    const QString text = guide->guideText()->toPlainText();
    for (const char* word : { "Rockets", "Burst", "Glitter", "Animation", "Gravity" }) {
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word;
    }

    // A second showing while it is shown changes nothing.
    Frame::apply(*guide, Frame { 30, 40, 400, 500 });
    QApplication::processEvents();
    // Called on the controller because the menu item is disabled while the guide is open.
    app.guide()->showEmitterGuide();
    EXPECT_EQ(Frame::of(*guide), (Frame { 30, 40, 400, 500 }));
}

TEST_F(AppFixture, GuideReopensWhereItWasAndStoresItsMoves)
{
    AppDelegate& app = launch();
    app.guide()->showEmitterGuide();
    GuideWindow* guide = app.guideWindow();
    const Frame moved { 60, 80, 450, 542 };
    Frame::apply(*guide, moved);
    QApplication::processEvents();
    EXPECT_EQ(app.state().guideFrame(), moved);
    QStringList rows;
    rows = app.state().store().read(SettingsTable::Windows);
    // The Windows table keeps width, height, left, top from row 8 on, while Frame is written as
    // left, top, width, height.
    EXPECT_EQ(rows.mid(8, 4), (QStringList { "450", "542", "60", "80" }));

    guide->close();
    EXPECT_FALSE(app.state().isGuideOpen());
    EXPECT_TRUE(app.menus()->item("emitterShow")->isEnabled());
    app.menus()->item("emitterShow")->trigger();
    EXPECT_EQ(Frame::of(*guide), moved);
}

TEST_F(AppFixture, PictureDroppedOnTheGuideGoesToTheOpenCommand)
{
    AppDelegate& app = launch();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath("stars.png");
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(picture));

    // The spy records only signals sent after it is made, so it has to exist before the drop.
    QSignalSpy accepted(app.openCommand(), &OpenCommand::imageAccepted);
    QMimeData drop;
    // The folder dropped along with the picture must not be passed on: two addresses, one signal.
    drop.setUrls({ QUrl::fromLocalFile(picture), QUrl::fromLocalFile(dir.path()) });
    EXPECT_TRUE(app.guideWindow()->dropView()->performDragOperation(drop));
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.first().first().toString(), picture);
}
