/*
 * Places the main window at launch and writes window frames to the Windows table through the
 * shared state. launchPlacement() relies on the Windows and General values being read already;
 * keepShownWindowOnScreen() bounds the window again once its decorations can be measured. m_known
 * ties the steps together: it holds the main window's frame as last placed or saved, and
 * windowFrameChanged() compares against it to tell the program's own moves from the user's.
 */
#include "state/WindowFrames.h"

#include "state/AppState.h"
#include "state/ScreenBounds.h"
#include "store/StoredText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <array>
#include <charconv>

// Both references are kept, so the state and the window must outlive this object. It has no parent
// to delete it.
WindowFrames::WindowFrames(AppState& state, QWidget& mainWindow)
    : QObject(nullptr)
    , m_state(state)
    , m_window(mainWindow)
{
}

QString WindowFrames::storedNumber(double value)
{
    return StoredText::floatText(static_cast<float>(value));
}

double WindowFrames::readNumber(const QString& text)
{
    return static_cast<double>(StoredText::leadingFloat(text));
}

QSizeF WindowFrames::getScreensize(bool whole)
{
    QSizeF size(0, 0);
    for (const QScreen* screen : QGuiApplication::screens()) {
        size = whole ? screen->geometry().size() : screen->availableGeometry().size();
    }
    return size;
}

bool WindowFrames::positionsKnown()
{
    // A prefix test, so that variants such as "wayland-egl" match as well.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void WindowFrames::centreMainWindow()
{
    const Frame current = Frame::of(m_window);
    const QSizeF screen = getScreensize(false);
    Frame f;
    f.width = current.width;
    f.height = current.height;
    // A window 1000 wide on an area 1920 wide gets left 460; place() then bounds the result.
    f.left = (screen.width() - current.width) * 0.5;
    f.top = (screen.height() - current.height) * 0.5;
    place(f);
}

Frame WindowFrames::place(const Frame& frame)
{
    Frame::apply(m_window, frame);
    // The minimum size or the window system may have given it another geometry.
    const Frame taken = Frame::of(m_window);
    const Frame kept = reachable(taken);
    if (!(kept == taken)) {
        Frame::apply(m_window, kept);
    }
    // Read back instead of copied from kept, because the window may have taken yet another
    // geometry, and windowFrameChanged() needs the real one to compare with.
    m_known = Frame::of(m_window);
    return *m_known;
}

void WindowFrames::launchPlacement()
{
    const Frame stored = m_state.storedFrame(StoredWindow::Main);
    // Centring comes before any stored frame and stores nothing, so the rows keep their last
    // values.
    if (m_state.isOn(GeneralOption::CentreMainWindow)) {
        centreMainWindow();
        return;
    }
    // A width or height of zero means that no usable frame was stored; the window is then centred
    // and that frame stored.
    if (stored.width > 0 && stored.height > 0) {
        const Frame placed = place(reachable(stored));
        // Asked only on this path: when the window is centred, launch leaves the remembered
        // settings frame alone.
        if (m_state.isOn(GeneralOption::RestoreSettingsPanel)) {
            m_state.setSettingsFrame(m_state.storedFrame(StoredWindow::SettingsPanel));
        }
        // Differs when the stored frame was out of reach, had fractions or was changed by the
        // window; the rows then take the frame really in use.
        if (!(placed == stored)) {
            saveWindowFrame();
        }
        return;
    }
    centreMainWindow();
    saveWindowFrame();
}

void WindowFrames::keepShownWindowOnScreen()
{
    // Null margins mean that the window is not shown or has no decorations reported; an empty
    // m_known means that it was never placed or saved.
    if (ScreenBounds::decorations(m_window).isNull() || !m_known) {
        return;
    }
    const Frame shown = Frame::of(m_window);
    const Frame kept = reachable(shown);
    if (!(kept == shown)) {
        place(kept);
        // A window centred at every launch keeps the frame stored last.
        if (!m_state.isOn(GeneralOption::CentreMainWindow)) {
            saveWindowFrame();
        }
    }
}

Frame WindowFrames::reachable(const Frame& frame) const
{
    return ScreenBounds::forWindow(m_window, frame);
}

void WindowFrames::storeFrame(StoredWindow window, const Frame& frame)
{
    Frame kept = frame;
    // Only the size is new here; the position comes from the Windows values in memory, so writing
    // all four rows leaves it as last read.
    if (!positionsKnown()) {
        const Frame stored = m_state.storedFrame(window);
        kept.left = stored.left;
        kept.top = stored.top;
    }
    m_state.storeFrame(window, kept);
}

void WindowFrames::saveWindowFrame()
{
    // Updated with every save, so a later event with the same geometry is not stored again.
    m_known = Frame::of(m_window);
    storeFrame(StoredWindow::Main, *m_known);
}

void WindowFrames::windowFrameChanged()
{
    if (m_known && *m_known == Frame::of(m_window)) {
        return;
    }
    saveWindowFrame();
}

void WindowFrames::sidebarSaveFrame(const QWidget& panel)
{
    m_state.setSettingsFrame(Frame::of(panel));
    storeFrame(StoredWindow::SettingsPanel, m_state.settingsFrame());
}

void WindowFrames::rememberSettingsFrame(const QWidget& panel)
{
    m_state.setSettingsFrame(Frame::of(panel));
}

void WindowFrames::guideSaveFrame(const QWidget& guide)
{
    m_state.setGuideFrame(Frame::of(guide));
    storeFrame(StoredWindow::Guide, m_state.guideFrame());
}

void WindowFrames::rememberGuideFrame(const QWidget& guide)
{
    m_state.setGuideFrame(Frame::of(guide));
}
