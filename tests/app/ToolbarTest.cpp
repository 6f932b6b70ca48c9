/*
 * Drives the main window's toolbar as a user would, through clicks, typed text, triggered actions
 * and the colour panel, and checks the effect on the menus, the stage, the simulation and the
 * files in the data folder. Most tests launch once and then compare the widgets with the
 * application's state. Tests about stored data write a file before the launch or during it, or
 * drop the application and launch again on the same folder. After such a relaunch only m_app leads
 * to the living application.
 */
#include "AppFixture.h"

#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "app/ToolbarController.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "particles/Simulation.h"
#include "picture/PictureController.h"
#include "stage/StageView.h"
#include "state/ToolbarItem.h"
#include "store/ColorFile.h"
#include "ui/ColorWell.h"
#include "ui/SegmentedControl.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace {

// Adds to the application fixture what several toolbar tests share: the colour file's path, a
// snapshot of the four buttons and a restart on the same data.
class ToolbarTest : public AppFixture {
protected:
    QString colorFile() const { return dataFolder() + QStringLiteral("/Data6.data"); }

    // Lists the buttons in the order of their tags, so position n matches entry n of the toolbar
    // state list. It goes through m_app and not a kept reference, so it also works after a
    // relaunch.
    std::array<bool, 4> buttonStates() const
    {
        ToolbarController& t = *m_app->toolbar();
        return { t.item("preferencesToolbar")->isEnabled(), t.item("savepictToolbar")->isEnabled(),
            t.item("showsettingsToolbar")->isEnabled(), t.item("savemovieToolbar")->isEnabled() };
    }

    // The old application is dropped before the new one starts, so whatever the new one knows
    // comes from the disk. References and widget pointers taken earlier are invalid afterwards.
    void relaunch()
    {
        m_app.reset();
        launch();
    }
};

// Searches below the main window only and gives null for an unknown name, which the callers use
// without a check.
QLineEdit* field(const AppDelegate& app, const char* outlet)
{
    return app.window()->findChild<QLineEdit*>(QString::fromLatin1(outlet));
}

// QColor's own comparison also looks at the colour model and at 16-bit channels, so the same
// visible colour can differ there. Both sides are reduced to 8-bit RGB with alpha first.
bool sameColor(const QColor& a, const QColor& b)
{
    return a.toRgb().rgba() == b.toRgb().rgba();
}

} // namespace

TEST_F(ToolbarTest, ButtonsFollowTheToolbarStateList)
{
    AppDelegate& app = launch();
    ToolbarController& toolbar = *app.toolbar();
    EXPECT_EQ(toolbar.toolbarItemState(),
        QStringList({ QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
            QStringLiteral("0") }));
    // Indexed by tag: preferences 0, save picture 1, show settings 2, save movie 3.
    EXPECT_EQ(buttonStates(), (std::array<bool, 4> { true, false, true, false }));
    EXPECT_FALSE(app.menus()->item("fileExport")->isEnabled());
    EXPECT_FALSE(app.menus()->item("fileExport2")->isEnabled());

    // The steps build on each other: each row starts from the states the row before it left.
    // "junk" switches save picture off just as "0" does, and index 9 belongs to no button, so its
    // row repeats the states before it.
    const struct {
        int index;
        const char* value;
        std::array<bool, 4> expected;
    } steps[] = {
        { 1, "1", { true, true, true, false } },
        { 3, "1", { true, true, true, true } },
        { 2, "0", { true, true, false, true } },
        { 1, "junk", { true, false, false, true } },
        { 0, "0", { false, false, false, true } },
        { 9, "0", { false, false, false, true } },
    };
    for (const auto& s : steps) {
        app.state().editToolItem(s.index, QString::fromLatin1(s.value));
        EXPECT_EQ(buttonStates(), s.expected) << s.index << " = " << s.value;
    }
    // The list started with four entries, so the write at index 9 must not have made it longer.
    EXPECT_EQ(toolbar.toolbarItemState().size(), kToolbarItemSlots);
}

TEST_F(ToolbarTest, ControlGroupsSitInTheToolbarAtTheirFixedSizes)
{
    AppDelegate& app = launch();
    // Gives the toolbar's layout a chance to run before sizes and visibility are read.
    QApplication::processEvents();
    ToolbarController& toolbar = *app.toolbar();
    const struct {
        const char* item;
        const char* view;
        QSize size;
    } groups[] = {
        { "setsizeToolbar", "sizeView", ToolbarController::kSizeViewSize },
        { "onoffToolbar", "onoffView", ToolbarController::kOnoffViewSize },
        { "folderToolbar", "folderView", ToolbarController::kFolderViewSize },
        { "backcolorToolbar", "backcolorView", ToolbarController::kBackcolorViewSize },
    };
    for (const auto& g : groups) {
        QAction* item = toolbar.item(g.item);
        ASSERT_NE(item, nullptr) << g.item;
        EXPECT_TRUE(item->isEnabled()) << g.item;
        // Asks the toolbar for the widget it shows for this action, which proves that the group is
        // placed there and not merely created.
        QWidget* view = toolbar.toolbar()->widgetForAction(item);
        ASSERT_NE(view, nullptr) << g.item;
        EXPECT_EQ(view->objectName(), QString::fromLatin1(g.view));
        EXPECT_EQ(view->size(), g.size) << g.view;
        // Equal minimum and maximum sizes mean that the layout can neither stretch nor shrink the
        // group.
        EXPECT_EQ(view->minimumSize(), view->maximumSize()) << g.view;
    }
    // Everything fits at the start width: no item is pushed into the overflow.
    for (QAction* action : toolbar.toolbar()->actions()) {
        QWidget* w = toolbar.toolbar()->widgetForAction(action);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible()) << action->objectName().toStdString();
        // An item beyond the right edge would be cut off, so its last column is compared with the
        // toolbar's width.
        EXPECT_LE(w->geometry().right(), toolbar.toolbar()->width());
    }
    EXPECT_EQ(field(app, "stageWidthField")->text(), QStringLiteral("640"));
    EXPECT_EQ(field(app, "stageHeightField")->text(), QStringLiteral("480"));
    // No export folder yet: no text, only the placeholder that says so.
    EXPECT_TRUE(field(app, "exportFolderField")->text().isEmpty());
    // Compared through the translation ID, so the check holds in whatever language is loaded.
    EXPECT_EQ(
        field(app, "exportFolderField")->placeholderText(), qtTrId("exportFolderPlaceholder"));
    EXPECT_TRUE(field(app, "exportFolderField")->isReadOnly());
}

TEST_F(ToolbarTest, SizeFieldEditsDoNotResizeTheStage)
{
    AppDelegate& app = launch();
    QApplication::processEvents();
    QLineEdit* width = field(app, "stageWidthField");
    // Selecting the old text makes the typing replace it; otherwise the digits would be added to
    // the 640 already there.
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("300"));
    // Return finishes the edit, the moment at which a field that resized the stage would be
    // expected to do so.
    QTest::keyClick(width, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(app.window()->fireworksView()->size(), QSize(640, 480));
}

TEST_F(ToolbarTest, OnOffSwitchPausesAndResumesTheDisplay)
{
    AppDelegate& app = launch();
    SegmentedControl* onoff = app.toolbar()->onoffControl();
    ASSERT_EQ(onoff->segmentCount(), 2);
    EXPECT_EQ(onoff->selectedSegment(), 0);
    const auto& sim = app.firecontroller()->simulation();
    // Kept so that switching on again has to restore this very speed and not just some value above
    // zero. It must not be zero itself, or the pause could not be told from running.
    const float running = sim.layer().speed;
    ASSERT_GT(running, 0.0F);

    // Segment 0 is on and segment 1 is off. Since sim is a reference, the speed read below is the
    // live one.
    QTest::mouseClick(onoff->segment(1), Qt::LeftButton);
    EXPECT_EQ(onoff->selectedSegment(), 1);
    EXPECT_FLOAT_EQ(sim.layer().speed, 0.0F);
    EXPECT_TRUE(app.firecontroller()->isOff());
    EXPECT_FALSE(app.toolbar()->item("savepictToolbar")->isEnabled());

    QTest::mouseClick(onoff->segment(0), Qt::LeftButton);
    EXPECT_FLOAT_EQ(sim.layer().speed, running);
    EXPECT_FALSE(app.firecontroller()->isOff());
    // No export folder yet, so the export commands stay off even while running.
    EXPECT_FALSE(app.toolbar()->item("savepictToolbar")->isEnabled());
    EXPECT_FALSE(app.menus()->item("fileExport")->isEnabled());
}

TEST_F(ToolbarTest, ExportCommandsNeedAnExportFolderAndARunningDisplay)
{
    AppDelegate& app = launch();
    const QString folder = m_home.path() + QStringLiteral("/Exports");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(dataFolder() + QStringLiteral("/Data3.data"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A property list holding one dictionary whose path names the folder. It is written after the
    // launch, so the application cannot have read it at startup.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array><dict>"
               "<key>path</key><string>"
        + folder.toUtf8() + "</string></dict></array></plist>");
    // Closing flushes the text to the disk, where the check that follows can find it.
    file.close();

    // Has the application look at the export folder again; with the folder there and the display
    // running, the commands come on.
    app.picture()->validateImageExport();
    EXPECT_TRUE(app.toolbar()->item("savepictToolbar")->isEnabled());
    EXPECT_TRUE(app.toolbar()->item("savemovieToolbar")->isEnabled());
    EXPECT_TRUE(app.menus()->item("fileExport2")->isEnabled());

    QTest::mouseClick(app.toolbar()->onoffControl()->segment(1), Qt::LeftButton);
    EXPECT_FALSE(app.toolbar()->item("savepictToolbar")->isEnabled());
    EXPECT_FALSE(app.menus()->item("fileExport")->isEnabled());
    // Entry 3 is the movie button: the state list itself changes, not only the look of the button.
    EXPECT_EQ(app.toolbar()->toolbarItemState().at(3), QStringLiteral("0"));

    QTest::mouseClick(app.toolbar()->onoffControl()->segment(0), Qt::LeftButton);
    // Switching on is enough to bring the commands back; no second call to validateImageExport is
    // needed.
    EXPECT_TRUE(app.toolbar()->item("savemovieToolbar")->isEnabled());

    // The file still names the folder, but the folder itself is gone, so a stored path alone must
    // not enable the export.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    app.picture()->validateImageExport();
    EXPECT_FALSE(app.menus()->item("fileExport")->isEnabled());
}

TEST_F(ToolbarTest, ShowSettingsItemIsUnavailableWhileThePanelIsOpen)
{
    AppDelegate& app = launch();
    QAction* show = app.toolbar()->item("showsettingsToolbar");
    QAction* menuItem = app.menus()->item("windowOpensettings");
    ASSERT_TRUE(show->isEnabled());

    // One trigger opens the panel and has to disable both ways of opening it, the toolbar button
    // and the menu item.
    show->trigger();
    EXPECT_TRUE(app.state().isSidebarOpen());
    EXPECT_FALSE(show->isEnabled());
    EXPECT_FALSE(menuItem->isEnabled());

    // Closing the panel window directly must also bring both items back, without any command from
    // the toolbar or the menu.
    app.settingsWindow()->close();
    EXPECT_TRUE(show->isEnabled());
    EXPECT_TRUE(menuItem->isEnabled());
}

TEST_F(ToolbarTest, ChosenColourSurvivesARestartInTheWellAndOnTheStage)
{
    AppDelegate& app = launch();
    ColorWell* well = app.toolbar()->colorWell();
    // No file exists until a colour is chosen; until then the stage is black.
    EXPECT_FALSE(QFile::exists(colorFile()));
    EXPECT_TRUE(sameColor(app.window()->fireworksView()->backgroundColor(), Qt::black));

    const QColor navy(20, 30, 90);
    QColorDialog* panel = well->openPanel();
    // Setting the colour in the open panel already changes the well, the stage and the file; all
    // three are checked before the panel is accepted.
    panel->setCurrentColor(navy);
    EXPECT_TRUE(sameColor(well->color(), navy));
    EXPECT_TRUE(sameColor(app.window()->fireworksView()->backgroundColor(), navy));
    const auto stored = ColorFile::read(colorFile());
    ASSERT_TRUE(stored.has_value());
    // Channels are stored as fractions from 0 to 1, so a blue of 90 becomes 90 / 255, about 0.353.
    EXPECT_NEAR(stored->blue, 90.0 / 255.0, 1e-6);
    panel->accept();

    // From here on app, well and panel belong to the former application, so the checks below go
    // through m_app.
    relaunch();
    EXPECT_TRUE(sameColor(m_app->toolbar()->colorWell()->color(), navy));
    EXPECT_TRUE(sameColor(m_app->window()->fireworksView()->backgroundColor(), navy));
}

TEST_F(ToolbarTest, CancellingTheColourPanelGoesBackToTheFormerColour)
{
    AppDelegate& app = launch();
    ColorWell* well = app.toolbar()->colorWell();
    QColorDialog* panel = well->openPanel();
    panel->setCurrentColor(QColor(200, 40, 40));
    // A second colour is tried so that cancelling must return to the colour from before the panel
    // opened; going back a single step would give the first one tried.
    panel->setCurrentColor(QColor(40, 200, 40));
    panel->reject();
    EXPECT_TRUE(sameColor(well->color(), Qt::black));
    EXPECT_TRUE(sameColor(app.window()->fireworksView()->backgroundColor(), Qt::black));
    // Cancelling leaves a file behind that holds opaque black, rather than the last colour tried
    // or no file at all.
    EXPECT_EQ(ColorFile::read(colorFile()), (StoredColor { 0, 0, 0, 1 }));
}

TEST_F(ToolbarTest, DamagedColourFileDoesNotStopTheLaunchAndCountsAsMissing)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    // Begins with the signature of a binary property list, so looking at the first bytes is not
    // enough to find the damage. It contains no zero byte, at which the QByteArray would end
    // early.
    const QByteArray garbage("bplist00\x01\x02garbage that is no property list");
    {
        QFile f(colorFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    AppDelegate& app = launch();
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_TRUE(sameColor(app.toolbar()->colorWell()->color(), Qt::black));
    EXPECT_TRUE(sameColor(app.window()->fireworksView()->backgroundColor(), Qt::black));
    QFile f(colorFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Black is shown in its place, but the launch must not write that black over the damaged file.
    EXPECT_EQ(f.readAll(), garbage);
}

TEST_F(ToolbarTest, OverflowButtonIsPlainlyVisibleAndReachesTheHiddenItems)
{
    AppDelegate& app = launch();
    QToolBar* bar = app.toolbar()->toolbar();
    // Text beside the icons widens the items, so that they cannot all fit at the window's minimum
    // size.
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    app.window()->resize(app.window()->minimumSize());
    QApplication::processEvents();
    // This is the object name Qt itself gives to a toolbar's extension button.
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible()) << "the smallest window cannot show every item";
    QWidget* folder = app.window()->findChild<QWidget*>(QStringLiteral("folderView"));
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(folder->isVisible());

    // Light on the dark toolbar: its brightest pixels stand out from the bar's background.
    const QImage shot = more->grab().toImage();
    // Finds the largest grey value in the button's picture; above 200 of 255 means that it has
    // light parts.
    int brightest = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            brightest = std::max(brightest, qGray(shot.pixel(x, y)));
        }
    }
    EXPECT_GT(brightest, 200);
    EXPECT_FALSE(more->toolTip().isEmpty());

    // The toolbar unfolds to show the hidden items.
    more->click();
    // Unfolding may take some time, so the test waits up to two seconds for the hidden group to
    // appear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return folder->isVisible(); }, 2000));
}

TEST_F(ToolbarTest, OverflowButtonLiesInsideTheWindowAndFoldsWhenTheWindowWidens)
{
    AppDelegate& app = launch();
    QToolBar* bar = app.toolbar()->toolbar();
    app.window()->resize(app.window()->minimumSize());
    QApplication::processEvents();
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible());
    // The whole button, as the style sheet draws it, within the toolbar and the window.
    EXPECT_GE(more->geometry().left(), 0);
    // QRect::right() is the last column inside the rectangle, so the furthest allowed value is the
    // width less one.
    EXPECT_LE(more->geometry().right(), bar->width() - 1);
    EXPECT_GE(more->width(), more->sizeHint().width());
    // The button's position is relative to its parent, so it is mapped to window coordinates
    // before the comparison with the window's rectangle.
    const QRect inWindow(more->mapTo(app.window(), QPoint(0, 0)), more->size());
    EXPECT_TRUE(app.window()->rect().contains(inWindow));

    more->click();
    // Makes sure that the toolbar is unfolded before the window widens; otherwise the wait for it
    // to fold would succeed at once and prove nothing.
    ASSERT_TRUE(more->isChecked());
    app.window()->resize(1400, app.window()->height());
    // Folded again: not checked (orange), and with every item fitting, not shown at all.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !more->isChecked(); }, 2000));
    // Being unchecked and being hidden are waited for separately, as the two changes need not come
    // at the same moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !more->isVisible(); }, 2000));
    QWidget* folder = app.window()->findChild<QWidget*>(QStringLiteral("folderView"));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->isVisible());
}
