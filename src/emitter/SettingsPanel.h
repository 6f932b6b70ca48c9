#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class SettingsPanel;
}
class AppState;
class FireworksController;
class QPushButton;

// The settings panel (`settingsWindow`): a tool window beside the main window with the
// fourteen emitter sliders, the reset button, and load and save of the slider positions in
// the Preferences rows Value10…Value23. It hands its sliders and reset button to the
// fireworks controller, which maps them onto the display.
class SettingsPanel : public QWidget {
    Q_OBJECT

public:
    // How long saving waits after the click; the positions of that moment are stored.
    static constexpr int kSaveDelayMs = 2000;

    SettingsPanel(AppState& state, QWidget& mainWindow, FireworksController& firecontroller,
        QWidget* parent = nullptr);
    ~SettingsPanel() override;

    // The panel is shown (opened and not closed since); the shared state's sidebar flag.
    bool isSidebarOpen() const;

    QPushButton* loadPositionsButton() const;
    QPushButton* savePositionsButton() const;
    QPushButton* resetButton() const;

    // Stored text of a slider position back to a number: leading white space is skipped,
    // the longest leading number is read, anything else reads as 0.
    static float positionFromText(const QString& text);

public slots:
    // Shows the panel at its remembered frame or beside the main window; does nothing when
    // it is already open.
    void openSettings();
    // Stored rows to sliders to display.
    void loadStoredPositions();
    // Disables the save button and stores the positions kSaveDelayMs later.
    void scheduleSave();
    void saveNow();
    // Runs a store still waiting for its delay (and a pending end of a resize) now: the
    // program is about to quit.
    void runPendingStores();

signals:
    // The panel has opened; isSidebarOpen() is already true.
    void settingsDidOpen();
    void settingsDidMove();
    void settingsDidResize();
    // There is no live-resize end on X11: this follows the last resize of a burst.
    void settingsDidEndLiveResize();
    // The panel is closing; isSidebarOpen() is already false.
    void settingsWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void retitle();

    AppState& m_state;
    QWidget& m_mainWindow;
    FireworksController& m_firecontroller;
    std::unique_ptr<Ui::SettingsPanel> m_ui;
    QTimer m_resizeSettled;
    QTimer m_saveDelay;
};
