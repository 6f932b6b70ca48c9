#pragma once

#include <QList>
#include <QObject>

#include <memory>

class AppState;
class BackdropController;
class EditHistory;
class ExportFolder;
class FireworksController;
class HelpLinks;
class GuideController;
class GuideWindow;
class IntroductionWindow;
class MainWindow;
class MenuController;
class LiveSoundSwitch;
class MovieController;
class MovieRecorder;
class OpenCommand;
class StageSize;
class StageSizeModel;
class PictureController;
class PreferencesController;
class PrintController;
class SettingsPanel;
class ToolbarController;
class TourController;
class WindowFrames;

// The application controller: owns the shared state, the windows and their controllers,
// hands each controller what it uses, and runs the startup sequence.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The startup sequence; call once, before the event loop starts.
    void launch();

    // Every window whose controls take their titles from the strings file.
    QList<QObject*> titledWindows() const;

    // Sets `appName` from the application object.
    void screenOptions(bool flag);

    AppState& state() { return *m_state; }
    MainWindow* window() const { return m_window.get(); }
    LiveSoundSwitch* liveSound() const { return m_liveSound.get(); }
    FireworksController* firecontroller() const { return m_firecontroller.get(); }
    WindowFrames& frames() { return *m_frames; }
    SettingsPanel* settingsWindow() const { return m_settingsWindow.get(); }
    MenuController* menus() const { return m_menus.get(); }
    ToolbarController* toolbar() const { return m_toolbar.get(); }
    PictureController* picture() const { return m_picture.get(); }
    // The movie dialog and the recording behind it.
    MovieController* movie() const { return m_movie.get(); }
    MovieRecorder* movieRecorder() const { return m_movieRecorder.get(); }
    // The export folder (its stringValue() is the folder) and the File Open command.
    ExportFolder* exportFolder() const { return m_exportFolder.get(); }
    OpenCommand* openCommand() const { return m_openCommand.get(); }
    BackdropController* backdrop() const { return m_backdrop.get(); }
    // The stage size fields of the toolbar, and the size they give, which everyone asks.
    StageSize* stageSize() const { return m_stageSize.get(); }
    StageSizeModel& stageSizeModel() { return *m_stageSizeModel; }
    PreferencesController* preferences() const { return m_preferences.get(); }
    PrintController* printing() const { return m_printing.get(); }
    HelpLinks* helpLinks() const { return m_helpLinks.get(); }
    // The quick tour and the emitter guide.
    IntroductionWindow* introductionWindow() const { return m_introductionWindow.get(); }
    TourController* tour() const { return m_tour.get(); }
    GuideWindow* guideWindow() const { return m_guideWindow.get(); }
    GuideController* guide() const { return m_guide.get(); }
    // Edit ▸ Undo and Redo of the display's changes; exists once launching has finished.
    EditHistory* history() const { return m_history.get(); }

public slots:
    // The main window is about to close: close the windows that belong to it.
    void windowWillClose();
    // Stores that wait for a delay run now; called when the program quits.
    void runPendingStores();

private:
    void connectMenuCommands();
    void registerWindowObservers();
    // The live sound's Window menu item, as stored.
    void setUpLiveSound();
    // The settings panel has opened: its menu item and toolbar item (slot 2) go unavailable.
    void settingsDidOpen();
    // The settings panel has closed: both become available again.
    void settingsDidClose();

    std::unique_ptr<AppState> m_state;
    std::unique_ptr<StageSizeModel> m_stageSizeModel;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<FireworksController> m_firecontroller;
    std::unique_ptr<WindowFrames> m_frames;
    std::unique_ptr<SettingsPanel> m_settingsWindow;
    std::unique_ptr<StageSize> m_stageSize;
    std::unique_ptr<MenuController> m_menus;
    std::unique_ptr<PictureController> m_picture;
    std::unique_ptr<ExportFolder> m_exportFolder;
    std::unique_ptr<OpenCommand> m_openCommand;
    // After the open command, which it listens to.
    std::unique_ptr<BackdropController> m_backdrop;
    std::unique_ptr<ToolbarController> m_toolbar;
    std::unique_ptr<PreferencesController> m_preferences;
    std::unique_ptr<PrintController> m_printing;
    std::unique_ptr<HelpLinks> m_helpLinks;
    std::unique_ptr<MovieRecorder> m_movieRecorder;
    std::unique_ptr<MovieController> m_movie;
    std::unique_ptr<IntroductionWindow> m_introductionWindow;
    std::unique_ptr<TourController> m_tour;
    std::unique_ptr<GuideWindow> m_guideWindow;
    std::unique_ptr<GuideController> m_guide;
    std::unique_ptr<LiveSoundSwitch> m_liveSound;
    std::unique_ptr<EditHistory> m_history;
    bool m_launched = false;
};
