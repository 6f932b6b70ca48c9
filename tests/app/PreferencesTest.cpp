/*
 * Runs the application against settings files in a test folder and checks how the preferences
 * window loads, shows and saves them. A test launches the app, often after seeding rows in an
 * earlier run, then works the window from inside its own modal loop. Results are compared in up to
 * three places: the window's controls, the running app's state and the rows on disk. These differ
 * on purpose until Save, so many tests check that Close leaves the disk alone. References taken
 * from one launch must not be used once that app instance has been reset.
 */
#include "PanelDriver.h"
#include "StoredRows.h"
#include "TempHomeFixture.h"

#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "emitter/FireworksController.h"
#include "prefs/PreferencesController.h"
#include "prefs/PreferencesWindow.h"
#include "stage/LiveSoundSwitch.h"
#include "stage/StageView.h"
#include "state/Frame.h"
#include "store/SettingsSchema.h"
#include "store/SettingsStore.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Table = SettingsTable;

// Limit for one modal loop, in milliseconds, so a window that never closes fails its test instead
// of hanging the whole run.
constexpr int kWatchdogMs = 20000;

class PreferencesTest : public TempHomeFixture {
protected:
    // These look everything up through the current m_app on each call, so they need a launch first
    // and stay right after a relaunch.
    PreferencesController& prefs() { return *m_app->preferences(); }
    PreferencesWindow& window() { return *prefs().preferencesWindow(); }
    QAction* menuItem(const char* outlet) { return m_app->menus()->item(outlet); }

    // Launches once to create the tables, stores the rows, and launches again.
    AppDelegate& relaunchWith(const std::vector<std::pair<QString, QString>>& preferences,
        const std::vector<std::pair<QString, QString>>& general)
    {
        // The rows are stored through the state of a running app, so a first run is needed even
        // though nothing else is done with it.
        AppDelegate& first = launch();
        for (const auto& [row, value] : preferences) {
            storeRow(first.state(), SettingsTable::Preferences, row, value);
        }
        for (const auto& [row, value] : general) {
            storeRow(first.state(), SettingsTable::General, row, value);
        }
        // Ends the first run, and `first` with it, so that the second launch has to take the rows
        // from disk as a user's next start would.
        m_app.reset();
        return launch();
    }

    // Opens the window with `open` (the menu item unless given), runs `inside` in its modal
    // loop, then leaves it with Close if `inside` left it open.
    void whileOpen(const std::function<void(PreferencesWindow&)>& inside,
        const std::function<void()>& open = {})
    {
        // Opening blocks until the window closes, so the checks must be queued beforehand. The
        // zero timer fires once the modal loop starts turning, and the captured locals are still
        // alive because this function is waiting on that loop.
        PreferencesWindow& w = window();
        bool ran = false;
        QTimer::singleShot(0, &w, [&] {
            ran = true;
            inside(w);
            // `inside` may already have left with Save or Close; a window that is still up must be
            // closed here or the opening call would not return.
            if (w.isVisible()) {
                w.preferencesCloseButton()->click();
            }
        });
        // Being a local, the watchdog is destroyed on return and cannot fire into a later opening.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &w, [&] {
            ADD_FAILURE() << "the window's loop did not end";
            w.stopModal();
        });
        watchdog.start(kWatchdogMs);
        if (open) {
            open();
        } else {
            menuItem("appPreferences")->trigger();
        }
        // If no event loop ran, the expectations in `inside` were never reached; without this the
        // test would pass without having checked anything.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(prefs().isPreferencesOpen());
    }

    // The table's rows as they are on disk now.
    QStringList stored(Table table) const
    {
        // Rows are found by position, and the tables start counting differently: Value00 of
        // Preferences is at 0, while Value01 of General is at 0. That is why General checks use n
        // - 1.
        QStringList rows;
        rows = m_app->state().store().read(table);
        return rows;
    }

    QByteArray fileBytes(const QString& name) const
    {
        // A file that cannot be opened gives the same empty result as an empty file.
        QFile file(dataFolder() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The user picks a popup item.
    static void pick(QComboBox* popup, int index)
    {
        // Setting the index from code does not emit activated(), which Qt keeps for choices made
        // by the user, so it is emitted by hand. The index goes first, so the handler finds the
        // popup as it would be after a real click.
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }

    QStringList groupStates()
    {
        // One "1" or "0" per item, in the order of kGroupItems, so two snapshots compare in a
        // single expectation.
        QStringList states;
        for (const char* outlet : MenuController::kGroupItems) {
            states.append(menuItem(outlet)->isEnabled() ? "1" : "0");
        }
        return states;
    }
};

TEST_F(PreferencesTest, FirstOpeningShowsTheDocumentsFolderInBothFieldsOverTheMainWindow)
{
    AppDelegate& app = launch();
    const QStringList before = groupStates();
    ASSERT_TRUE(menuItem("appPreferences")->isEnabled());

    whileOpen([&](PreferencesWindow& w) {
        EXPECT_TRUE(prefs().isPreferencesOpen());
        EXPECT_EQ(QApplication::activeModalWidget(), &w);
        EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(w.windowTitle(), qtTrId("controlPreferencesWindow"));
        EXPECT_EQ(w.tabs()->tabText(1), qtTrId("controlPreferencesTabName1"));
        EXPECT_EQ(w.generalCheckbox(12)->text(), qtTrId("controlPreferencesGeneral12"));
        // Only the options that do something are shown.
        for (int n = 1; n <= 12; ++n) {
            EXPECT_EQ(w.generalCheckbox(n)->isVisible(), n <= 5) << n;
        }

        for (const auto& [field, popup] : { std::pair { w.openFolderField(), w.openFolderPopup() },
                 std::pair { w.defaultExportFolderField(), w.exportFolderPopup() } }) {
            EXPECT_EQ(field->text(), m_documents);
            // An ASSERT inside the lambda leaves only the lambda; whileOpen then still closes the
            // window.
            ASSERT_EQ(popup->count(), 2);
            EXPECT_EQ(popup->currentIndex(), 0);
            EXPECT_EQ(popup->itemText(0), "Documents");
            EXPECT_FALSE(popup->itemIcon(0).pixmap(16, 16).isNull());
            EXPECT_EQ(popup->itemText(1), qtTrId("controlPreferencesOpenOther"));
        }
        // Centred over the main window, its top edge 30 points below the main window's.
        const Frame main = Frame::of(*app.window());
        // Heights are measured upwards here, so top + height is the upper edge. With a main window
        // at left 100, width 1000 and upper edge 900, a window 600 wide belongs at left 100 + 400
        // * 0.5 = 300 with its upper edge at 870. The tolerance of 1 absorbs rounding to whole
        // pixels.
        const Frame f = Frame::of(w);
        EXPECT_NEAR(f.left, main.left + (main.width - f.width) * 0.5, 1.0);
        EXPECT_NEAR(f.top + f.height, main.top + main.height - 30, 1.0);
        // The command group is held while the window is up.
        for (const char* outlet : MenuController::kGroupItems) {
            EXPECT_FALSE(menuItem(outlet)->isEnabled()) << outlet;
        }
    });

    EXPECT_EQ(groupStates(), before);
    // The entries hold the folders shown; the rows stay "0" until a Save.
    EXPECT_EQ(app.state().text(Preference::OpenFolder), m_documents);
    EXPECT_EQ(app.state().text(Preference::ExportFolder), m_documents);
    EXPECT_EQ(stored(Table::Preferences).at(0), "0");
    EXPECT_EQ(stored(Table::Preferences).at(1), "0");
}

TEST_F(PreferencesTest, SaveWritesTheFoldersAndTwelveOptionsAndLeavesTheOtherGeneralRows)
{
    // Rows 13 to 24 get a different text each, so a save that overwrote or shifted them would show
    // up.
    std::vector<std::pair<QString, QString>> spare;
    for (int n = 13; n <= 24; ++n) {
        spare.emplace_back(QStringLiteral("Value%1").arg(n), QStringLiteral("spare %1").arg(n));
    }
    // Box 3 starts on, so one save covers a box going off as well as boxes 4 and 12 going on.
    spare.emplace_back("Value03", "1");
    AppDelegate& app = relaunchWith({}, spare);
    const QStringList before = groupStates();

    whileOpen([&](PreferencesWindow& w) {
        EXPECT_TRUE(w.generalCheckbox(3)->isChecked());
        w.generalCheckbox(3)->setChecked(false);
        w.generalCheckbox(4)->setChecked(true);
        w.generalCheckbox(12)->setChecked(true);
        w.preferencesSaveButton()->click();
        EXPECT_FALSE(w.isVisible());
    });

    const QStringList general = stored(Table::General);
    ASSERT_EQ(general.size(), 24);
    // Box 12 is hidden in the window, yet its state is written like that of the visible ones.
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(general.at(n - 1), (n == 4 || n == 12) ? "1" : "0") << "Value" << n;
    }
    for (int n = 13; n <= 24; ++n) {
        EXPECT_EQ(general.at(n - 1), QStringLiteral("spare %1").arg(n));
    }
    const QStringList preferences = stored(Table::Preferences);
    EXPECT_EQ(preferences.at(0), m_documents);
    EXPECT_EQ(preferences.at(1), m_documents);
    EXPECT_EQ(app.state().values(SettingsTable::Preferences), preferences);
    EXPECT_EQ(groupStates(), before);
}

// Three openings in a row: unchecking and closing changes nothing, unchecking and saving switches
// the stage to Clip, checking and saving brings Soft back.
TEST_F(PreferencesTest, SoftHighlightsAreStoredOnSaveAndTheStageFollows)
{
    AppDelegate& app = launch();
    StageView* stage = app.firecontroller()->fireworksView();
    ASSERT_NE(stage, nullptr);
    whileOpen([&](PreferencesWindow& w) {
        EXPECT_TRUE(w.softHighlightsCheckbox()->isVisible());
        EXPECT_TRUE(w.softHighlightsCheckbox()->isChecked());
        w.softHighlightsCheckbox()->setChecked(false);
        // Close keeps what is stored and shown.
    });
    EXPECT_EQ(stage->highlights(), starbloom::particles::Highlights::Soft);
    // The file for the options does not exist until a save writes it, so its absence proves that
    // Close wrote nothing and that the checked box was a default.
    EXPECT_FALSE(QFile::exists(dataFolder() + "/Data7.data"));
    whileOpen([&](PreferencesWindow& w) {
        EXPECT_TRUE(w.softHighlightsCheckbox()->isChecked());
        w.softHighlightsCheckbox()->setChecked(false);
        w.preferencesSaveButton()->click();
    });
    EXPECT_EQ(stored(Table::Options).at(0), "0");
    EXPECT_EQ(stage->highlights(), starbloom::particles::Highlights::Clip);
    whileOpen([&](PreferencesWindow& w) {
        EXPECT_FALSE(w.softHighlightsCheckbox()->isChecked());
        w.softHighlightsCheckbox()->setChecked(true);
        w.preferencesSaveButton()->click();
    });
    EXPECT_EQ(stored(Table::Options).at(0), "1");
    EXPECT_EQ(stage->highlights(), starbloom::particles::Highlights::Soft);
}

TEST_F(PreferencesTest, SoundVolumeIsStoredOnSaveAndTheLiveSoundFollows)
{
    AppDelegate& app = launch();
    ASSERT_NE(app.liveSound(), nullptr);
    starbloom::sound::LiveSound& sound = app.liveSound()->sound();
    // The row is looked up in the schema, so the test keeps working if the options are reordered.
    const int volumeRow = SettingsSchema::rowIndex(Option::SoundVolume);
    whileOpen([&](PreferencesWindow& w) {
        EXPECT_TRUE(w.soundVolumeField()->isVisible());
        EXPECT_EQ(w.soundVolumeField()->value(), 80);
        EXPECT_EQ(w.soundVolumeField()->minimum(), 0);
        EXPECT_EQ(w.soundVolumeField()->maximum(), 100);
        w.soundVolumeField()->setValue(30);
        // Close stores nothing and leaves the sound as it was.
    });
    EXPECT_FALSE(QFile::exists(dataFolder() + "/Data7.data"));
    EXPECT_EQ(sound.volumePercent(), 80);
    whileOpen([&](PreferencesWindow& w) {
        EXPECT_EQ(w.soundVolumeField()->value(), 80);
        w.soundVolumeField()->setValue(30);
        w.preferencesSaveButton()->click();
    });
    EXPECT_EQ(stored(Table::Options).at(volumeRow), "30");
    EXPECT_EQ(sound.volumePercent(), 30);
    whileOpen([&](PreferencesWindow& w) {
        EXPECT_EQ(w.soundVolumeField()->value(), 30);
        // Silence is a volume too.
        w.soundVolumeField()->setValue(0);
        w.preferencesSaveButton()->click();
    });
    // Zero has to count as a stored value; if it were taken for a missing one, the volume would go
    // back to the default of 80.
    EXPECT_EQ(stored(Table::Options).at(volumeRow), "0");
    EXPECT_EQ(sound.volumePercent(), 0);
}

TEST_F(PreferencesTest, SavingWithAllBoxesOffWritesZeros)
{
    std::vector<std::pair<QString, QString>> on;
    // The number is padded to two digits to match the row names: 3 gives Value03 and 12 gives
    // Value12.
    for (int n = 1; n <= 12; ++n) {
        // Value01 would centre the window and Value03 open the panel: harmless here.
        on.emplace_back(QStringLiteral("Value%1").arg(n, 2, 10, QLatin1Char('0')), "1");
    }
    relaunchWith({}, on);
    whileOpen([&](PreferencesWindow& w) {
        for (int n = 1; n <= 12; ++n) {
            EXPECT_TRUE(w.generalCheckbox(n)->isChecked()) << n;
            w.generalCheckbox(n)->setChecked(false);
        }
        w.preferencesSaveButton()->click();
    });
    const QStringList general = stored(Table::General);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(general.at(n - 1), "0") << n;
    }
}

TEST_F(PreferencesTest, ADeletedFolderFallsBackToDocumentsAndStaysStoredUntilSave)
{
    const QString gone = folder("gone/Pictures");
    const QString kept = folder("kept/Movies");
    AppDelegate& app = relaunchWith({ { "Value00", gone }, { "Value01", kept } }, {});
    // Shows that the stored path is used while its folder exists, so the later fallback can only
    // come from the deletion.
    ASSERT_EQ(app.state().text(Preference::OpenFolder), gone);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    // The folder is missing only from the next launch's point of view, so the app is started
    // again; `app` must not be used after this.
    m_app.reset();
    AppDelegate& again = launch();

    EXPECT_EQ(again.state().text(Preference::OpenFolder), m_documents);
    EXPECT_EQ(again.state().text(Preference::ExportFolder), kept);
    whileOpen([&](PreferencesWindow& w) {
        EXPECT_EQ(w.openFolderField()->text(), m_documents);
        EXPECT_EQ(w.openFolderPopup()->itemText(0), "Documents");
        EXPECT_EQ(w.defaultExportFolderField()->text(), kept);
        EXPECT_EQ(w.exportFolderPopup()->itemText(0), "Movies");
    });
    // The window was left with Close, so the row still names the deleted folder. Should the folder
    // come back, a later launch can use it again.
    EXPECT_EQ(stored(Table::Preferences).at(0), gone);
}

TEST_F(PreferencesTest, DefaultThenCloseChangesNothingOnDisk)
{
    const QString pictures = folder("elsewhere/Pictures");
    relaunchWith({ { "Value00", pictures }, { "Value01", pictures } }, {});
    // Whole files are compared rather than rows, so even a rewrite that left the values equal but
    // the bytes different would be noticed.
    const QByteArray preferencesBefore = fileBytes("Data1.data");
    const QByteArray generalBefore = fileBytes("Data2.data");

    whileOpen([&](PreferencesWindow& w) {
        EXPECT_EQ(w.openFolderField()->text(), pictures);
        w.openFolderDefaultButton()->click();
        w.exportFolderDefaultButton()->click();
        EXPECT_EQ(w.openFolderField()->text(), m_documents);
        EXPECT_EQ(w.defaultExportFolderField()->text(), m_documents);
        EXPECT_EQ(w.openFolderPopup()->itemText(0), "Documents");
        // The second item's text id differs from the one on a first opening, which is
        // controlPreferencesOpenOther. Once a folder has been changed the popup uses this one, so
        // the two must not be merged.
        EXPECT_EQ(w.openFolderPopup()->itemText(1), qtTrId("controlpreferencesOther"));
        w.generalCheckbox(6)->setChecked(true);
        w.preferencesCloseButton()->click();
    });

    EXPECT_EQ(fileBytes("Data1.data"), preferencesBefore);
    EXPECT_EQ(fileBytes("Data2.data"), generalBefore);
    EXPECT_EQ(m_app->state().text(Preference::OpenFolder), pictures) << "the folders are not live";
    whileOpen([&](PreferencesWindow& w) {
        EXPECT_EQ(w.openFolderField()->text(), pictures);
        EXPECT_FALSE(w.generalCheckbox(6)->isChecked()) << "reloaded from the table";
    });
}

// Unlike the folders, a checkbox acts on the running app's state as soon as it is clicked, while
// its row waits for Save. Box 4 is therefore on in memory and "0" at position 3 on disk, and the
// next launch starts from the "0".
TEST_F(PreferencesTest, ACheckboxLeftWithCloseSteersTheRunButNotTheNextLaunch)
{
    AppDelegate& app = launch();
    ASSERT_FALSE(app.state().isOn(GeneralOption::NumberPictures));
    whileOpen([&](PreferencesWindow& w) {
        w.generalCheckbox(4)->setChecked(true);
        w.preferencesCloseButton()->click();
    });
    EXPECT_TRUE(app.state().isOn(GeneralOption::NumberPictures));
    EXPECT_EQ(stored(Table::General).at(3), "0");
    m_app.reset();
    EXPECT_FALSE(launch().state().isOn(GeneralOption::NumberPictures));
}

TEST_F(PreferencesTest, TextThatIsNoNumberLoadsAsAnUncheckedBox)
{
    AppDelegate& app = relaunchWith({},
        { { "Value02", "yes" }, { "Value05", "2" }, { "Value06", "1abc" }, { "Value07", "0.9" } });
    // The boxes are already filled after a launch, so the window need not be opened. The text
    // counts by its leading whole number, and anything but zero is on: "yes" gives 0, "2" gives 2,
    // "1abc" gives 1 and "0.9" gives 0.
    EXPECT_FALSE(window().generalCheckbox(2)->isChecked());
    EXPECT_FALSE(app.state().isOn(GeneralOption::HideTour));
    EXPECT_TRUE(window().generalCheckbox(5)->isChecked());
    EXPECT_TRUE(window().generalCheckbox(6)->isChecked()) << "the leading number counts";
    EXPECT_FALSE(window().generalCheckbox(7)->isChecked());
}

TEST_F(PreferencesTest, ASecondOpeningWhileOpenChangesNothing)
{
    AppDelegate& app = launch();
    const QStringList before = groupStates();
    whileOpen([&](PreferencesWindow& w) {
        w.generalCheckbox(7)->setChecked(true);
        // The window is moved off its centred place first; otherwise a second placement would land
        // on the same spot and go unnoticed.
        w.move(w.pos() + QPoint(40, 25));
        const QPoint moved = w.pos();
        // Both the direct call and the menu item must return at once, since the window's first
        // modal loop is still running beneath this code.
        app.preferences()->openPreferences();
        menuItem("appPreferences")->trigger();
        EXPECT_TRUE(w.generalCheckbox(7)->isChecked()) << "no reload";
        EXPECT_EQ(w.pos(), moved) << "no new placement";
        EXPECT_EQ(QApplication::activeModalWidget(), &w);
    });
    // One snapshot only: a second one would have recorded the held, disabled group.
    EXPECT_EQ(groupStates(), before);
}

TEST_F(PreferencesTest, TheToolbarButtonOpensTheWindowToo)
{
    AppDelegate& app = launch();
    QAction* button = app.window()->ui().preferencesToolbar;
    ASSERT_TRUE(button->isEnabled());
    bool shown = false;
    // The second function replaces the menu item as the way in; the closing checks in whileOpen
    // then apply to the toolbar as well.
    whileOpen([&](PreferencesWindow&) { shown = true; }, [&] { button->trigger(); });
    EXPECT_TRUE(shown);
}

TEST_F(PreferencesTest, TheFolderPanelChoosesAFolderAndCancellingKeepsTheField)
{
    launch();
    const QString chosen = folder("shots/Fireworks");
    whileOpen([&](PreferencesWindow& w) {
        // The folder item itself changes nothing.
        pick(w.exportFolderPopup(), 0);
        EXPECT_EQ(w.defaultExportFolderField()->text(), m_documents);

        // The answer has to be arranged before the pick, because picking the second item blocks in
        // the panel until something answers it.
        answerNextPanel([&](QFileDialog& panel) {
            EXPECT_EQ(panel.fileMode(), QFileDialog::Directory);
            EXPECT_FALSE(panel.testOption(QFileDialog::ReadOnly)) << "folders can be created";
            EXPECT_EQ(QDir(panel.directory()).canonicalPath(), m_documents);
            choose(panel, chosen);
        });
        pick(w.exportFolderPopup(), 1);
        EXPECT_EQ(w.defaultExportFolderField()->text(), chosen);
        // The pick left the popup on item 1. It must return to item 0, now titled with the last
        // part of the chosen path: shots/Fireworks gives "Fireworks".
        EXPECT_EQ(w.exportFolderPopup()->currentIndex(), 0);
        EXPECT_EQ(w.exportFolderPopup()->itemText(0), "Fireworks");
        EXPECT_EQ(w.exportFolderPopup()->itemText(1), qtTrId("controlpreferencesOther"));
        EXPECT_EQ(w.openFolderField()->text(), m_documents) << "the other folder is untouched";

        // Cancelling also starts from item 1, so the popup has to be set back even though no
        // folder was chosen.
        answerNextPanel([](QFileDialog& panel) { panel.reject(); });
        pick(w.exportFolderPopup(), 1);
        EXPECT_EQ(w.defaultExportFolderField()->text(), chosen);
        EXPECT_EQ(w.exportFolderPopup()->currentIndex(), 0);
        EXPECT_EQ(w.exportFolderPopup()->itemText(0), "Fireworks");
        w.preferencesSaveButton()->click();
    });
    EXPECT_EQ(stored(Table::Preferences).at(1), chosen);
    EXPECT_EQ(m_app->state().text(Preference::ExportFolder), chosen);
}

TEST_F(PreferencesTest, FolderTitlesAndNoExportingGroup)
{
    launch();
    PreferencesWindow& w = window();
    // Format and compression are the picture dialog's, kept in its settings file: the
    // preferences hold no second, unread copy of them.
    EXPECT_EQ(w.findChild<QWidget*>("exportingBox1p"), nullptr);
    EXPECT_TRUE(w.findChildren<QSlider*>().isEmpty());
    EXPECT_EQ(PreferencesController::folderTitle("/home/ann/Pictures/"), "Pictures");
    // The root has no last part to show, so its title is the path itself rather than a blank item.
    EXPECT_EQ(PreferencesController::folderTitle("/"), "/");
}

} // namespace

// The fixture's unnamed namespace is closed by now, but its names can still be used in the rest of
// the same source file.
TEST_F(PreferencesTest, TheWindowKeepsOneSizeAcrossItsTabs)
{
    launch();
    whileOpen([&](PreferencesWindow& w) {
        QTabWidget* tabs = w.tabs();
        ASSERT_EQ(tabs->count(), 2);
        tabs->setCurrentIndex(0);
        // Lets pending layout and resize events run before the size is taken as the reference.
        QApplication::processEvents();
        const QSize first = w.size();
        tabs->setCurrentIndex(1);
        // The window manager's round trip: the layout settles on the shown page's height.
        QTest::qWait(100);
        w.layout()->activate();
        QApplication::processEvents();
        EXPECT_EQ(w.size(), first);
        tabs->setCurrentIndex(0);
        QApplication::processEvents();
        EXPECT_EQ(w.size(), first);
        // Every control of the taller tab is within the window.
        for (QWidget* page : { tabs->widget(0), tabs->widget(1) }) {
            // The pages share one area, so the height of the page on show stands for both. A page
            // whose size hint is larger would have controls cut off; one pixel of slack is
            // allowed.
            EXPECT_LE(page->sizeHint().height(), tabs->currentWidget()->height() + 1);
        }
    });
}
