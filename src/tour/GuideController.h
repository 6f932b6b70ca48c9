#pragma once

#include <QObject>

class AppState;
class GuideWindow;
class OpenCommand;
class QAction;
class QWidget;
class WindowFrames;

// The emitter guide: placed beside the main window's left edge the first time in a run, then
// where it was last; its frame is remembered while it moves, resizes and closes. Its menu item
// is unavailable while it is shown. Picture files dropped on its drop box go to the image-open
// command.
class GuideController : public QObject {
    Q_OBJECT

public:
    static constexpr double kDefaultWidth = 450;
    static constexpr double kDefaultHeight = 542;
    // The default frame's bottom edge lies this far below the main window's top edge.
    static constexpr double kDefaultTopOffset = 100 + 523;

    GuideController(AppState& state, GuideWindow& window, QWidget& mainWindow, WindowFrames& frames,
        OpenCommand& openCommand, QAction& emitterShow);

    // Shows the guide; nothing while it is shown.
    void showEmitterGuide();

private:
    void guideWillClose();

    AppState& m_state;
    GuideWindow& m_window;
    QWidget& m_mainWindow;
    WindowFrames& m_frames;
    QAction& m_emitterShow;
};
