/*
 * Checks the menus through a launched application: their titles, the group of commands that is
 * disabled while something modal is open, the edit commands and the items that act on toolbar and
 * sliders. Items are reached by outlet name, and an unknown name gives null. The group works as a
 * pair of calls: saveMenuStatus() records each item as "1" or "0" and disables it, and
 * loadMenuStatus() puts the recorded states back. Records and items are matched by position only,
 * so the order of kGroupItems is part of what is tested.
 */
#include "AppFixture.h"
#include "StoredRows.h"

#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "app/ToolbarController.h"
#include "emitter/EmitterSlider.h"
#include "emitter/EmitterSliders.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "stage/StageView.h"
#include "ui/Strings.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

#include <string>
#include <vector>

namespace {

class MenuTest : public AppFixture { };

// Reads the states in the order of kGroupItems, so entry i can be compared with entry i of
// menuArray(). Each group item must exist, since the pointer is used unchecked.
std::vector<bool> groupStates(const MenuController& menus)
{
    std::vector<bool> states;
    for (const char* outlet : MenuController::kGroupItems) {
        states.push_back(menus.item(outlet)->isEnabled());
    }
    return states;
}

} // namespace

TEST(StringsTest, LooksUpKeysAndShowsAMissingKeyAsItself)
{
    // A missing key comes back unchanged, which is why the checks below can detect a missing text
    // by comparing it with its key.
    EXPECT_EQ(Strings::text("noSuchKeyAnywhere"), QStringLiteral("noSuchKeyAnywhere"));
    EXPECT_EQ(Strings::format("noSuchFormatKey", QStringLiteral("Starbloom")),
        QStringLiteral("noSuchFormatKey"));
    // The strings file is embedded and installed: known keys have texts of their own.
    EXPECT_NE(Strings::text("makeMenuFileOpen"), QStringLiteral("makeMenuFileOpen"));
    EXPECT_NE(Strings::text("settingsWindowTitle"), QStringLiteral("settingsWindowTitle"));
    const QString about = Strings::format("makeMenuAppAbout", QStringLiteral("Nova"));
    EXPECT_TRUE(about.contains(QStringLiteral("Nova"))) << about.toStdString();
    // A percent sign left over would mean that the placeholder was not replaced by the name.
    EXPECT_FALSE(about.contains(QLatin1Char('%'))) << about.toStdString();
}

TEST_F(MenuTest, EveryMenuAndItemIsTitledFromItsKey)
{
    AppDelegate& app = launch();
    MenuController& menus = *app.menus();
    // A set, so an outlet listed twice counts once and the total below would fall short of 37.
    QSet<QString> outlets;
    for (const MenuController::Title& t : MenuController::titles()) {
        outlets.insert(QString::fromLatin1(t.outlet));
        QAction* a = menus.item(t.outlet);
        ASSERT_NE(a, nullptr) << t.outlet;
        const QString expected
            = t.isFormat ? Strings::format(t.key, app.state().appName()) : Strings::text(t.key);
        EXPECT_EQ(a->text(), expected) << t.outlet;
        // The comparison above would also hold for a key without a text, because both sides would
        // then show the key.
        EXPECT_NE(a->text(), QString::fromLatin1(t.key)) << t.key << " has no text";
    }
    EXPECT_EQ(outlets.size(), 37);

    // The application menu comes first and carries the application's name, as do three items.
    const QList<QAction*> bar = app.window()->menuBar()->actions();
    ASSERT_EQ(bar.size(), 7);
    EXPECT_EQ(bar.first()->text(), QStringLiteral("Starbloom"));
    for (const char* outlet : { "appAbout", "appHideapp", "appQuit" }) {
        EXPECT_TRUE(menus.item(outlet)->text().contains(QStringLiteral("Starbloom"))) << outlet;
    }
    EXPECT_EQ(
        menus.item("appQuicktour")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
}

TEST_F(MenuTest, SnapshotDisablesTheGroupAndRestoresItsFormerStates)
{
    AppDelegate& app = launch();
    MenuController& menus = *app.menus();
    EXPECT_TRUE(menus.menuArray().isEmpty());
    // A snapshot of a mixed group: export disabled (no export folder), the rest mostly on.
    menus.item("appPreferences")->setEnabled(true);
    // One item is switched off by hand, so a restore that merely enabled the whole group would
    // fail.
    menus.item("appQuicktour")->setEnabled(false);
    const std::vector<bool> before = groupStates(menus);
    // Positions 8 and 0 follow the order of kGroupItems. The two checks make sure that the
    // snapshot really holds both states.
    ASSERT_FALSE(before.at(8)) << "fileExport";
    ASSERT_TRUE(before.at(0)) << "appPreferences";
    // Items that do not belong to the group; neither the snapshot nor the restore may touch them.
    const std::vector<const char*> outside
        = { "emitterShow", "appAbout", "editCopy", "editSelectall", "toolbarShow" };
    std::vector<bool> outsideBefore;
    for (const char* outlet : outside) {
        outsideBefore.push_back(menus.item(outlet)->isEnabled());
    }

    app.menus()->saveMenuStatus();
    ASSERT_EQ(menus.menuArray().size(), MenuController::kGroupSize);
    for (int i = 0; i < MenuController::kGroupSize; ++i) {
        EXPECT_EQ(menus.menuArray().at(i),
            before.at(static_cast<std::size_t>(i)) ? QStringLiteral("1") : QStringLiteral("0"))
            << i;
    }
    // Taking the snapshot also disables the whole group, whatever each item's state was.
    EXPECT_EQ(groupStates(menus), std::vector<bool>(MenuController::kGroupSize, false));

    // Changes made while held are overwritten by the restore.
    menus.item("appQuicktour")->setEnabled(true);
    // Both items were recorded as "0", so the restore has to switch them off again.
    menus.item("fileExport")->setEnabled(true);
    app.menus()->loadMenuStatus();
    EXPECT_EQ(groupStates(menus), before);
    for (std::size_t i = 0; i < outside.size(); ++i) {
        EXPECT_EQ(menus.item(outside[i])->isEnabled(), outsideBefore[i]) << outside[i];
    }
}

TEST_F(MenuTest, SecondSnapshotWhileHeldLeavesTheGroupDisabled)
{
    AppDelegate& app = launch();
    MenuController& menus = *app.menus();
    // Without a snapshot a restore changes nothing.
    const std::vector<bool> launched = groupStates(menus);
    // No snapshot has been taken yet, so there is nothing to put back.
    app.menus()->loadMenuStatus();
    EXPECT_EQ(groupStates(menus), launched);

    app.menus()->saveMenuStatus();
    // The first call disables the group and the second then records that, replacing the earlier
    // entries with fifteen "0". The states from before the first call are lost, so snapshots do
    // not nest: one save belongs to one load.
    app.menus()->saveMenuStatus();
    EXPECT_EQ(menus.menuArray(), QStringList(MenuController::kGroupSize, QStringLiteral("0")));
    app.menus()->loadMenuStatus();
    EXPECT_EQ(groupStates(menus), std::vector<bool>(MenuController::kGroupSize, false));
}

TEST_F(MenuTest, ItemsWithoutMeaningHereAreGoneAndTheRestWork)
{
    AppDelegate& app = launch();
    MenuController& menus = *app.menus();
    for (const char* outlet : { "appServices", "appHideothers", "appShowall", "fileNew", "fileSave",
             "fileSaveAs", "editPastematch", "editFind", "editSpelling", "editSubstitute",
             "editTransform", "editSpeech", "editSpellshow", "editSpeechstart", "editFindfind",
             "editSubstsmartquotes", "editTransupper" }) {
        // Null is the answer for an outlet that has no item, so absence can be tested by name.
        EXPECT_EQ(menus.item(outlet), nullptr) << outlet;
    }
    // Nor is any item left without a title, or a menu without items.
    for (const QMenu* menu : app.window()->menuBar()->findChildren<QMenu*>()) {
        EXPECT_FALSE(menu->isEmpty()) << menu->objectName().toStdString();
        for (const QAction* a : menu->actions()) {
            // A separator is an action too, but has no text to show.
            if (!a->isSeparator()) {
                EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
            }
        }
    }
    for (const char* outlet : { "appAbout", "appQuit", "appHideapp", "editCopy", "windowZoom",
             "windowBringfront", "toolbarShow", "filePrintsetup" }) {
        EXPECT_TRUE(menus.item(outlet)->isEnabled()) << outlet;
    }
}

TEST_F(MenuTest, TheSnapshotRecordsTheFifteenCommandsThatRemainInItsOrder)
{
    AppDelegate& app = launch();
    MenuController& menus = *app.menus();
    const std::vector<std::string> expected = { "appPreferences", "appQuicktour", "appSavesettings",
        "appLoadsettings", "appDefaultsettings", "fileOpen", "fileClose", "fileExportsettings",
        "fileExport", "fileExport2", "filePrint", "filePrintsetup", "windowOpensettings",
        "helpSupport", "helpUserguide" };
    // Asserted before the loop because both lists are read with the same index.
    ASSERT_EQ(MenuController::kGroupSize, static_cast<int>(expected.size()));
    for (int i = 0; i < MenuController::kGroupSize; ++i) {
        const char* outlet = MenuController::kGroupItems.at(static_cast<std::size_t>(i));
        EXPECT_EQ(outlet, expected.at(static_cast<std::size_t>(i)));
        EXPECT_NE(menus.item(outlet), nullptr) << outlet;
    }
    // Entry i records item i: a disabled Print shows as "0" in its place, and comes back so.
    menus.item("filePrint")->setEnabled(false);
    // Print and its neighbour get opposite states, so a shift by one position would show up at
    // entries 10 and 11.
    menus.item("filePrintsetup")->setEnabled(true);
    menus.saveMenuStatus();
    EXPECT_EQ(menus.menuArray().at(10), QStringLiteral("0"));
    EXPECT_EQ(menus.menuArray().at(11), QStringLiteral("1"));
    menus.loadMenuStatus();
    EXPECT_FALSE(menus.item("filePrint")->isEnabled());
    EXPECT_TRUE(menus.item("filePrintsetup")->isEnabled());
}

// The command receives its target as an argument, so plain line edits are enough and no
// application window, menu or focus is involved.
TEST(MenuEditTest, ClipboardCommandsActOnTheFieldAndRespectReadOnly)
{
    using Command = MenuController::EditCommand;
    QLineEdit source(QStringLiteral("spark"));
    QLineEdit target;
    QLineEdit locked(QStringLiteral("fixed"));
    locked.setReadOnly(true);

    MenuController::editCommand(Command::SelectAll, &source);
    // Cut needs the selection made just before, and leaves "spark" on the clipboard for the paste
    // below.
    MenuController::editCommand(Command::Cut, &source);
    EXPECT_EQ(source.text(), QString());
    MenuController::editCommand(Command::Paste, &target);
    EXPECT_EQ(target.text(), QStringLiteral("spark"));
    // Undo belongs to the field: it brings back the text cut from the source and leaves the
    // target's pasted copy alone.
    MenuController::editCommand(Command::Undo, &source);
    EXPECT_EQ(source.text(), QStringLiteral("spark"));

    // With everything selected, Paste and Delete would each have something to replace, so the
    // unchanged text is due to the read-only state and not to an empty selection.
    MenuController::editCommand(Command::SelectAll, &locked);
    MenuController::editCommand(Command::Paste, &locked);
    MenuController::editCommand(Command::Delete, &locked);
    EXPECT_EQ(locked.text(), QStringLiteral("fixed"));

    // Delete removes the selection only, never the character after the cursor.
    target.setCursorPosition(0);
    // With the cursor before the "s" and nothing selected, an ordinary forward delete would leave
    // "park".
    MenuController::editCommand(Command::Delete, &target);
    EXPECT_EQ(target.text(), QStringLiteral("spark"));
    // Selects two characters from position 0, "sp", which leaves "ark".
    target.setSelection(0, 2);
    MenuController::editCommand(Command::Delete, &target);
    EXPECT_EQ(target.text(), QStringLiteral("ark"));
}

TEST_F(MenuTest, HidingTheToolbarKeepsTheStageInPlace)
{
    AppDelegate& app = launch();
    // Lets the pending layout work finish, so the position taken next is the final one.
    QApplication::processEvents();
    StageView* stage = app.window()->fireworksView();
    // Measured relative to the window, so a move of the window itself would not disturb the
    // comparison.
    const QPoint placed = stage->mapTo(app.window(), QPoint(0, 0));
    QAction* show = app.menus()->item("toolbarShow");
    ASSERT_TRUE(show->isChecked());

    // The item is checkable, so the first trigger hides the toolbar and the second one shows it
    // again.
    show->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(app.toolbar()->toolbar()->isVisible());
    // The stage must neither move up into the freed space nor grow to fill it.
    EXPECT_EQ(stage->mapTo(app.window(), QPoint(0, 0)), placed);
    EXPECT_EQ(stage->size(), QSize(640, 480));

    show->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(app.toolbar()->toolbar()->isVisible());
    EXPECT_EQ(stage->mapTo(app.window(), QPoint(0, 0)), placed);
}

TEST_F(MenuTest, SettingsCommandsResetAndReloadTheSliders)
{
    AppDelegate& app = launch();
    EmitterSlider* speed = app.firecontroller()->rocketVelocitySlider();
    ASSERT_NE(speed, nullptr);
    // Rocket speed is the fourth slider, stored in row Value13.
    storeRow(
        app.state(), SettingsTable::Preferences, QStringLiteral("Value13"), QStringLiteral("320"));
    // The row was stored apart from the command, so the preferences are read again before the
    // command loads the sliders from them.
    app.state().rereadPreferences();

    app.menus()->item("appLoadsettings")->trigger();
    EXPECT_FLOAT_EQ(speed->floatValue(), 320.0F);

    app.menus()->item("appDefaultsettings")->trigger();
    // The expected value comes from the slider's own reset position, so the test holds no second
    // copy of the default.
    EXPECT_FLOAT_EQ(speed->floatValue(), resetPosition(sliderIndex(SliderId::RocketVelocity)));
}
