/*
 * Creates the program's long-lived objects, connects them and runs the startup sequence. The
 * constructor builds the shared state, the windows and the controllers in order of dependency,
 * handing each one the objects it works with. launch() then creates the settings store, reads its
 * tables and fills the windows from them, so it has to run once, after construction and before the
 * event loop. From then on signals carry the control: menu commands go to the controllers, window
 * moves go to the frame keeper, and the opening and closing of the settings panel comes back here
 * to update the menu and toolbar items.
 */
#include "app/AppDelegate.h"

#include "app/BackdropController.h"
#include "app/ControlTitles.h"
#include "app/EditHistory.h"
#include "app/HelpLinks.h"
#include "app/MainWindow.h"
#include "app/MenuController.h"
#include "app/ToolbarController.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "movie/MovieController.h"
#include "movie/MovieDialog.h"
#include "movie/MovieProgress.h"
#include "movie/MovieRecorder.h"
#include "picture/ExportDialog.h"
#include "picture/PictureController.h"
#include "picture/StageSnapshot.h"
#include "prefs/ExportFolder.h"
#include "prefs/OpenCommand.h"
#include "prefs/PreferencesController.h"
#include "prefs/PreferencesWindow.h"
#include "print/PrintController.h"
#include "stage/LiveSoundSwitch.h"
#include "stage/StageSize.h"
#include "stage/StageView.h"
#include "state/AppState.h"
#include "state/StageSizeModel.h"
#include "state/ToolbarItem.h"
#include "state/WindowFrames.h"
#include "store/SettingsStore.h"
#include "tour/GuideController.h"
#include "tour/GuideWindow.h"
#include "tour/IntroductionWindow.h"
#include "tour/TourController.h"
#include "ui/Strings.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

// The order of construction matters: many constructors below take references to objects made just
// before, and a line moved up would dereference a null pointer. The members are declared in the
// same order in the class, so they are destroyed in reverse and a controller goes before the
// objects it was given. There is no settings store yet; launch() creates it.
AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , m_state(std::make_unique<AppState>())
    , m_stageSizeModel(std::make_unique<StageSizeModel>())
    , m_window(std::make_unique<MainWindow>())
    , m_firecontroller(std::make_unique<FireworksController>())
{
    // What the interface file would create and wire up before launching finishes.
    m_firecontroller->setFireworksView(m_window->fireworksView());
    m_firecontroller->buildEmitterTree();
    AppState& state = *m_state;
    MainWindow& window = *m_window;
    Ui::MainWindow& ui = window.ui();
    m_frames = std::make_unique<WindowFrames>(state, window);
    m_settingsWindow = std::make_unique<SettingsPanel>(state, window, *m_firecontroller);
    StageSizeModel& stageSize = *m_stageSizeModel;
    m_stageSize = std::make_unique<StageSize>(window, *ui.fireworksView, *ui.stageWidthField,
        *ui.stageHeightField, stageSize, ui.stageClipView);
    m_menus = std::make_unique<MenuController>(state, window);
    // fileExport2 is the movie command. Its click goes to the movie controller, see
    // connectMenuCommands(), but the item is handed over here as well because it becomes available
    // under the same export conditions as the picture commands.
    m_picture = std::make_unique<PictureController>(state, window, window, *m_menus, stageSize,
        PictureCommands { *m_menus->item("fileExportsettings"), *m_menus->item("fileExport"),
            *ui.savepictToolbar, *m_menus->item("fileExport2"), *ui.animationSwitch,
            *ui.exportFolderField });
    m_exportFolder = std::make_unique<ExportFolder>(
        state, window, *ui.exportFolderField, *m_menus, *m_picture);
    m_openCommand = std::make_unique<OpenCommand>(state, window, *m_menus);
    m_backdrop = std::make_unique<BackdropController>(
        state, m_firecontroller->fireworksView(), *m_menus, *m_openCommand, window);
    m_toolbar = std::make_unique<ToolbarController>(state, window, *m_firecontroller, *m_stageSize,
        *m_settingsWindow, *m_exportFolder, *m_picture);
    m_preferences = std::make_unique<PreferencesController>(state, window, *m_menus);
    // Brings a changed preference to the stage at once. launch() maps the stored option to the
    // same two values, so a change to one mapping belongs in the other too.
    connect(
        m_preferences.get(), &PreferencesController::softHighlightsStored, this, [this](bool on) {
            if (StageView* stage = m_firecontroller->fireworksView(); stage != nullptr) {
                stage->setHighlights(on ? starbloom::particles::Highlights::Soft
                                        : starbloom::particles::Highlights::Clip);
            }
        });
    // The lambda outlives this constructor. Its captures refer to the objects owned by m_state and
    // m_stageSizeModel, which are destroyed after m_printing, and the size is asked for at each
    // call, so a print shows the stage at its current size.
    m_printing = std::make_unique<PrintController>(state, window, [&state, &stageSize] {
        // The stage as the toolbar's size fields give it, cut out of the main window.
        return StageSnapshot::take(state.appName(), stageSize.points());
    });
    m_helpLinks = std::make_unique<HelpLinks>(window, *m_menus);
    m_movieRecorder = std::make_unique<MovieRecorder>(
        state, window, stageSize, *m_firecontroller, *m_settingsWindow, *m_menus);
    ExportFolder* exportFolder = m_exportFolder.get();
    // The folder is asked for at each call instead of being copied now, when nothing has been
    // loaded into it yet. The pointer stays valid because m_exportFolder is declared before
    // m_movieRecorder and so outlives it.
    m_movieRecorder->setExportFolder([exportFolder] { return exportFolder->stringValue(); });
    m_movie = std::make_unique<MovieController>(
        state, window, stageSize, *m_firecontroller, *m_settingsWindow, *m_menus, *m_movieRecorder);
    m_introductionWindow = std::make_unique<IntroductionWindow>();
    m_tour = std::make_unique<TourController>(
        state, *m_introductionWindow, window, *m_menus->item("appQuicktour"));
    // The tour works with the checkbox of the preferences window itself, so the preferences
    // controller must exist by now.
    m_tour->setHideTourCheckbox(m_preferences->preferencesWindow()->generalCheckbox(2));
    m_guideWindow = std::make_unique<GuideWindow>();
    m_guide = std::make_unique<GuideController>(
        state, *m_guideWindow, window, *m_frames, *m_openCommand, *m_menus->item("emitterShow"));
    // Comes after the controllers are made, since it takes plain pointers from them, and connect()
    // refuses a null receiver and leaves the command dead.
    connectMenuCommands();
    // Nothing else is written at quitting: what waits for a delay must not be lost.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::runPendingStores);
    connect(m_settingsWindow.get(), &SettingsPanel::settingsDidOpen, this,
        &AppDelegate::settingsDidOpen);
    connect(m_settingsWindow.get(), &SettingsPanel::settingsWillClose, this,
        &AppDelegate::settingsDidClose);
}

AppDelegate::~AppDelegate()
{
    // Also when the program ends without the event loop's quit (tests, a second exec).
    runPendingStores();
}

// Runs at aboutToQuit and once more from the destructor, so both calls below have to bear being
// repeated. In the destructor's body the members are still alive; they are destroyed after it
// returns.
void AppDelegate::runPendingStores()
{
    // Before launching there is no store to write to.
    if (m_launched) {
        m_settingsWindow->runPendingStores();
        m_window->runPendingStores();
    }
}

// Looks up each menu item by its key and connects it to the controller that carries out the
// command. The controller is the receiver or context object, so Qt drops the connection when
// either end is destroyed. A key written here must be one the menu controller knows.
void AppDelegate::connectMenuCommands()
{
    MenuController& menus = *m_menus;
    SettingsPanel* panel = m_settingsWindow.get();
    connect(
        menus.item("appSavesettings"), &QAction::triggered, panel, &SettingsPanel::scheduleSave);
    connect(menus.item("appLoadsettings"), &QAction::triggered, panel,
        &SettingsPanel::loadStoredPositions);
    FireworksController* fire = m_firecontroller.get();
    // The lambda drops the checked flag that triggered carries, so it cannot end up in a parameter
    // of resetSliders().
    connect(menus.item("appDefaultsettings"), &QAction::triggered, fire,
        [fire] { fire->resetSliders(); });
    connect(
        menus.item("windowOpensettings"), &QAction::triggered, panel, &SettingsPanel::openSettings);
    OpenCommand* open = m_openCommand.get();
    connect(menus.item("fileOpen"), &QAction::triggered, open, [open] { open->runOpenPanel(); });
    ToolbarController* toolbar = m_toolbar.get();
    // toggled, unlike triggered, also fires when code changes the check mark, so the toolbar
    // follows the item however it was changed.
    connect(
        menus.item("toolbarShow"), &QAction::toggled, toolbar, &ToolbarController::setToolbarShown);
    connect(menus.item("toolbarCustomize"), &QAction::triggered, toolbar,
        &ToolbarController::showCustomizeMenu);
    PreferencesController* preferences = m_preferences.get();
    connect(menus.item("appPreferences"), &QAction::triggered, preferences,
        &PreferencesController::openPreferences);
    connect(m_window->ui().preferencesToolbar, &QAction::triggered, preferences,
        &PreferencesController::openPreferences);
    PrintController* printing = m_printing.get();
    connect(menus.item("filePrint"), &QAction::triggered, printing, &PrintController::printPlain);
    connect(
        menus.item("filePrintsetup"), &QAction::triggered, printing, &PrintController::pageSetup);
    HelpLinks* help = m_helpLinks.get();
    connect(menus.item("helpUserguide"), &QAction::triggered, help, &HelpLinks::userguideHelp);
    // A standard key, so the shortcut is the one the platform uses for help.
    menus.item("helpUserguide")->setShortcut(QKeySequence::HelpContents);
    connect(menus.item("helpSupport"), &QAction::triggered, help, &HelpLinks::supportHelp);
    MovieController* movie = m_movie.get();
    connect(
        menus.item("fileExport2"), &QAction::triggered, movie, &MovieController::openMovieSettings);
    connect(m_window->ui().savemovieToolbar, &QAction::triggered, movie,
        &MovieController::openMovieSettings);
}

// Works in three stages: create the store and read the tables, place and show the main window,
// then fill the controls from what was read. A new step that uses a stored option belongs after
// the table reads, and one that changes the display belongs before the undo history is made at the
// end.
void AppDelegate::launch()
{
    AppState& state = *m_state;

    // Application name.
    screenOptions(true);

    // Data folder and tables, read in the order General, Preferences, Windows.
    state.createStore();
    // Lets runPendingStores() through, now that there is a store to write to.
    m_launched = true;
    SettingsStore& store = state.store();
    store.createDataFolder();
    store.removeLeftovers();
    // Comes before the reads, so that a first run finds tables to read. The Options table is the
    // exception, see below.
    store.createMissingTables();
    state.readTable(SettingsTable::General);
    state.readTable(SettingsTable::Preferences);
    state.readTable(SettingsTable::Windows);
    // Made on its first store; until then its rows read as their defaults.
    state.readTable(SettingsTable::Options);
    // Done before the window is shown, so the stage first appears with the stored choice.
    if (StageView* stage = m_firecontroller->fireworksView(); stage != nullptr) {
        stage->setHighlights(state.isOn(Option::SoftHighlights)
                ? starbloom::particles::Highlights::Soft
                : starbloom::particles::Highlights::Clip);
    }
    // Takes the fit and the dimmer from the stored options, so it has to follow the table reads.
    m_backdrop->restore();
    m_frames->launchPlacement();

    // The main window becomes visible.
    m_window->setVisible(true);
    // The window system has the last word on where a window goes, so the position is looked at
    // again once the window is shown.
    m_frames->keepShownWindowOnScreen();

    // The quick tour, unless switched off.
    m_tour->showAtLaunch();

    // Menu titles.
    m_menus->applyMenuTitles();

    // Control titles of every window that exists.
    ControlTitles::applyTo(titledWindows());

    // Title.
    m_window->setWindowTitle(state.appName());

    // Version.
    state.setAppVersion(QCoreApplication::applicationVersion());

    // Window observers.
    registerWindowObservers();

    // Toolbar state list.
    m_toolbar->makeToolBar();

    // Stage size item, then the stage's size in its fields.
    m_toolbar->setUpSizeItem();
    m_toolbar->showStageSize();

    // Colour, on/off and folder items; the chrome's height changed with them.
    m_toolbar->setUpColorItem();
    m_toolbar->setUpOnoffItem();
    m_toolbar->setUpFolderItem();
    // liveSound() is null up to here, and stays null when there is no stage.
    setUpLiveSound();
    m_window->layoutChrome();

    // Export folder.
    if (SettingsStore::fileExists(store.exportFolderPath())) {
        m_exportFolder->loadSharedFolder();
    } else {
        m_exportFolder->showPlaceholder();
    }
    // Movie parts a killed run left, also in the export folder just loaded.
    m_movieRecorder->removeLeftovers();

    // Background colour.
    m_toolbar->loadBackgroundColor();

    // Picture dialog: its popup items and stored choices; the picture and movie commands
    // follow the export conditions.
    m_picture->addPopupItems();
    m_picture->loadPictureChoices();
    m_picture->validateImageExport();

    // The settings panel opens at launch when asked to.
    if (state.isOn(GeneralOption::OpenSettingsPanel)) {
        // By now makeToolBar() has run, so settingsDidOpen() finds the toolbar state list that it
        // edits.
        m_settingsWindow->openSettings();
    }

    // Movie dialog: the length and fade-in duration items.
    m_movie->addPopupItems();

    // The stored emitter values go to the sliders and the display.
    m_settingsWindow->loadStoredPositions();

    // Coloured titles of the load and save buttons.
    ControlTitles::styleButtons(titledWindows());

    // The quick tour's first page.
    m_tour->prepareFirstPage();

    // The preferences window opens on its first tab from now on.
    m_preferences->preferencesWindow()->tabs()->setCurrentIndex(0);

    // The quick tour's key equivalent.
    m_menus->setQuicktourKeyEquivalent();

    // Undo starts here: what launching set up is no step of the user's.
    m_history = std::make_unique<EditHistory>(*m_firecontroller, *m_settingsWindow,
        *m_toolbar->colorWell(), *m_toolbar, *m_menus->item("editUndo"),
        *m_menus->item("editRedo"));
    // A reset can start from the panel's button or from the menu, so the history is given both.
    // The same goes for loading, below.
    m_history->watchReset(*m_settingsWindow->resetButton(), *m_menus->item("appDefaultsettings"));
    m_history->watchLoad(
        *m_settingsWindow->loadPositionsButton(), *m_menus->item("appLoadsettings"));
    m_menus->setHistory(m_history.get());
}

// The list is made anew at each call from objects owned here or by the controllers, so callers
// must not delete them. launch() uses it twice, for the titles and for the button colours; a
// window left out of it gets neither.
QList<QObject*> AppDelegate::titledWindows() const
{
    return { m_window.get(), m_settingsWindow.get(), m_picture->exportWindow(),
        m_preferences->preferencesWindow(), m_movie->makemovieWindow(),
        m_movieRecorder->progress().progressView(), m_introductionWindow.get(),
        m_guideWindow.get() };
}

// The flag is ignored. The name is whatever the application object holds, so
// Application::configure() has to run first; otherwise Qt gives the name of the executable.
void AppDelegate::screenOptions(bool /*flag*/)
{
    m_state->setAppName(QCoreApplication::applicationName());
}

// Makes the menu item first, then the switch that ties it to the stage, and restores the stored
// setting last, when both ends are in place.
void AppDelegate::setUpLiveSound()
{
    StageView* stage = m_firecontroller->fireworksView();
    if (stage == nullptr) {
        return;
    }
    auto* action = new QAction(Strings::text("liveSoundItem"), m_window.get());
    action->setObjectName(QStringLiteral("liveSoundToggle"));
    action->setToolTip(Strings::text("liveSoundTip"));
    action->setCheckable(true);
    // Without a Window menu the item is not shown there, but it is still made, because the switch
    // needs it.
    if (QMenu* window = m_menus->menu("windowMenu"); window != nullptr) {
        window->addSeparator();
        window->addAction(action);
    }
    m_menus->addToGroup(action);
    m_liveSound = std::make_unique<LiveSoundSwitch>(*m_state, *stage, *action);
    m_liveSound->restore();
    // The switch is the context object, so the lambda does not run once m_liveSound is destroyed,
    // which happens before the preferences go.
    connect(m_preferences.get(), &PreferencesController::soundVolumeStored, m_liveSound.get(),
        [this](int percent) { m_liveSound->sound().setVolumePercent(percent); });
}

// launch() calls this after the main window has been placed and shown, so signals raised during
// those calls are not taken for moves by the user.
void AppDelegate::registerWindowObservers()
{
    connect(m_window.get(), &MainWindow::windowDidMove, m_frames.get(),
        &WindowFrames::windowFrameChanged);
    connect(m_window.get(), &MainWindow::windowDidEndLiveResize, m_frames.get(),
        &WindowFrames::windowFrameChanged);
    connect(m_window.get(), &MainWindow::windowWillClose, this, &AppDelegate::windowWillClose);
    // While the window is being resized this keeps the size fields current; the frame keeper hears
    // of it when the resize ends.
    connect(
        m_window.get(), &MainWindow::windowDidResize, m_stageSize.get(), &StageSize::showStageSize);
    connect(m_stageSize.get(), &StageSize::stageResized, m_frames.get(),
        &WindowFrames::saveWindowFrame);

    SettingsPanel* panel = m_settingsWindow.get();
    // One lambda serves the three signals below, so moving and resizing the panel save its frame
    // in the same way.
    const auto saveSidebar = [this, panel] { m_frames->sidebarSaveFrame(*panel); };
    connect(panel, &SettingsPanel::settingsDidMove, this, saveSidebar);
    connect(panel, &SettingsPanel::settingsDidResize, this, saveSidebar);
    connect(panel, &SettingsPanel::settingsDidEndLiveResize, this, saveSidebar);
    // A second listener to this signal. Qt calls slots in the order they were connected, so
    // settingsDidClose(), connected in the constructor, has run before the frame is remembered.
    connect(panel, &SettingsPanel::settingsWillClose, this,
        [this, panel] { m_frames->rememberSettingsFrame(*panel); });
}

// The toolbar item's state is kept as text, "0" for unavailable and "1" for available.
// settingsDidClose() reverses both lines, so a change to one method needs its counterpart in the
// other.
void AppDelegate::settingsDidOpen()
{
    m_menus->item("windowOpensettings")->setEnabled(false);
    m_state->editToolItem(ToolbarItem::ShowSettings, QStringLiteral("0"));
}

void AppDelegate::settingsDidClose()
{
    m_menus->item("windowOpensettings")->setEnabled(true);
    m_state->editToolItem(ToolbarItem::ShowSettings, QStringLiteral("1"));
}

// The application quits when its last window closes, so a separate window left open could keep the
// program running without its main window. The open flags come from the shared state, and windows
// that are not open are left alone.
void AppDelegate::windowWillClose()
{
    // Windows that belong to the main window close with it.
    if (m_state->introductionWindowOpen()) {
        m_introductionWindow->close();
    }
    if (m_state->isSidebarOpen()) {
        m_settingsWindow->close();
    }
    if (m_state->isGuideOpen()) {
        m_guideWindow->close();
    }
}
