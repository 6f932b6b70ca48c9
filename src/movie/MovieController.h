#pragma once

#include <QObject>
#include <QString>

#include <memory>

class AppState;
class FireworksController;
class MenuStatus;
class MovieDialog;
class MovieRecorder;
class QWidget;
class SettingsPanel;
class StageSizeModel;

// The movie dialog: opens it over the main window with the stored choices (Preferences rows
// Value04 to Value07), locks the emitter sliders and the settings panel's load and save
// buttons, shows the fade-in start level on the running display, stores and loads the
// choices, and hands Create to the recorder.
class MovieController : public QObject {
    Q_OBJECT

public:
    // The dialog's top edge lies this far below the main window's top edge.
    static constexpr double kDialogTopOffset = 30;
    // Save stays disabled this long after a store.
    static constexpr int kSaveReenableMs = 2000;
    // The memory label's text.
    static constexpr const char* kMemoryFormat
        = "Saving a movie to your disk can require a temporary RAM increase up to %0.1f MB";

    // `window` is the main window, which the dialog is placed over.
    MovieController(AppState& state, QWidget& window, const StageSizeModel& stageSize,
        FireworksController& firecontroller, SettingsPanel& settingsWindow, MenuStatus& menus,
        MovieRecorder& recorder);
    ~MovieController() override;

    MovieDialog* makemovieWindow() const { return m_dialog.get(); }

    // Launch: the length and fade-in duration items.
    void addPopupItems();

    // Opens the dialog application-modally; returns when it is closed (after Create, once the
    // file is chosen). Nothing when it is open.
    void openMovieSettings();
    // The stored choices into the controls, the launch rate for the fade-in state, the memory
    // label and the Create rule.
    void loadMovieSettings();
    void validateCreate();
    // The memory label's text for the stage size and the chosen rate.
    QString makeMemoryString() const;
    // Megabytes a recording of a stage of w × h points at `framesPerSecond` needs at most.
    static double memoryMegabytes(double width, double height, int framesPerSecond);

    void frameRateSelected();
    void lengthSelected();
    void fadeinDurationSelected();
    void fadeinToggled();
    void loadChoicesClicked();
    void saveChoicesClicked();
    void createClicked();
    void closeClicked();

private:
    AppState& m_state;
    QWidget& m_window;
    const StageSizeModel& m_stageSize;
    FireworksController& m_firecontroller;
    SettingsPanel& m_settingsWindow;
    MenuStatus& m_menus;
    MovieRecorder& m_recorder;
    std::unique_ptr<MovieDialog> m_dialog;
    bool m_createPressed = false;
};
