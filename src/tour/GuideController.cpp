/*
 * Puts up the guide window and ties it to the program's state. The constructor wires the window's
 * signals: moves, settled resizes and closing go to WindowFrames, dropped pictures to OpenCommand,
 * and the menu action to showEmitterGuide(). Showing and closing mirror each other, each setting
 * the open flag and the action's enabled state together.
 */
#include "tour/GuideController.h"

#include "prefs/OpenCommand.h"
#include "state/AppState.h"
#include "state/Frame.h"
#include "state/WindowFrames.h"
#include "tour/GuideWindow.h"
#include "ui/DropView.h"
#include "ui/Strings.h"

#include <QAction>
#include <QWindow>

GuideController::GuideController(AppState& state, GuideWindow& window, QWidget& mainWindow,
    WindowFrames& frames, OpenCommand& openCommand, QAction& emitterShow)
    : QObject(nullptr)
    , m_state(state)
    , m_window(window)
    , m_mainWindow(mainWindow)
    , m_frames(frames)
    , m_emitterShow(emitterShow)
{
    connect(
        &window, &GuideWindow::guideDidMove, this, [this] { m_frames.guideSaveFrame(m_window); });
    connect(&window, &GuideWindow::guideDidEndLiveResize, this,
        [this] { m_frames.guideSaveFrame(m_window); });
    connect(&window, &GuideWindow::guideWillClose, this, &GuideController::guideWillClose);
    connect(window.dropView(), &DropView::imageDropped, &openCommand,
        [&openCommand](const QString& path) { openCommand.acceptPicture(path, false); });
    connect(&emitterShow, &QAction::triggered, this, &GuideController::showEmitterGuide);
}

void GuideController::showEmitterGuide()
{
    if (m_state.isGuideOpen()) {
        return;
    }
    Frame place = m_state.guideFrame();
    // A zero width or height means no usable frame is held yet. With main.top 200 and main.height
    // 700, the default's second value is 200 + 700 - 623 = 277.
    if (place.width == 0 || place.height == 0) {
        const Frame main = Frame::of(m_mainWindow);
        place = Frame { main.left, main.top + main.height - kDefaultTopOffset, kDefaultWidth,
            kDefaultHeight };
    }
    // Applied while the window is still hidden, so GuideWindow emits no guideDidMove for this
    // placement.
    Frame::apply(m_window, place);
    m_window.setWindowTitle(Strings::text("emitterWindowTitle"));

    // Keeps the guide above the main window and out of the taskbar.
    if (m_window.windowHandle() == nullptr) {
        m_window.winId(); // creates the native window
    }
    // Without a native main window, the guide still shows, only with no transient parent.
    if (QWindow* main = m_mainWindow.windowHandle(); main != nullptr) {
        m_window.windowHandle()->setTransientParent(main);
    }
    m_window.show();
    m_state.setGuideOpen(true);
    m_emitterShow.setEnabled(false);
}

void GuideController::guideWillClose()
{
    m_state.setGuideOpen(false);
    m_emitterShow.setEnabled(true);
    // The signal comes before the base close handling, so the window still has its last frame
    // here.
    m_frames.rememberGuideFrame(m_window);
}
