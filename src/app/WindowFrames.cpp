/*
 * Places the main window at launch, keeps it reachable on screen and stores window frames as text.
 * Frames are applied through place(), which corrects them and records the result in m_known;
 * windowFrameChanged() compares against that record, so the program's own placements are not saved
 * as if the user had moved the window. Settings and guide frames go through the shared state, and
 * are written to storage only by the save methods.
 */
#include "app/WindowFrames.h"

#include "state/AppState.h"
#include "state/ScreenBounds.h"
#include "store/StoredText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <array>
#include <charconv>

// Has no QObject parent, so its creator must delete it; the state and the window must outlive it.
WindowFrames::WindowFrames(AppState& state, QWidget& mainWindow)
    : QObject(nullptr)
    , m_state(state)
    , m_window(mainWindow)
{
}

// Narrowing to float first keeps the text short: 0.1 becomes "0.1". The shortest form may be
// scientific, 100000 giving "1e+05", so a reader must accept exponents. No float needs more than
// the 32 characters, hence no error check.
QString WindowFrames::storedNumber(double value)
{
    std::array<char, 32> buffer {};
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<float>(value));
    return QString::fromLatin1(buffer.data(), static_cast<int>(result.ptr - buffer.data()));
}

double WindowFrames::readNumber(const QString& text)
{
    return static_cast<double>(StoredText::leadingFloat(text));
}

QSizeF WindowFrames::getScreensize(bool whole)
{
    // Stays 0 × 0 when there are no screens.
    QSizeF size(0, 0);
    for (const QScreen* screen : QGuiApplication::screens()) {
        size = whole ? screen->geometry().size() : screen->availableGeometry().size();
    }
    return size;
}

void WindowFrames::centreMainWindow()
{
    const Frame current = Frame::of(m_window);
    const QSizeF screen = getScreensize(false);
    Frame f;
    f.width = current.width;
    f.height = current.height;
    // On a 1920 × 1040 area, an 800 × 600 window gets left 560 and top 220.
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
    // Records what the window really has after both attempts, not what was asked for.
    m_known = Frame::of(m_window);
    return *m_known;
}

// Values 0 to 3 hold the main window's width, height, left and top, and 4 to 7 the same for the
// settings panel; Frame takes left and top first.
void WindowFrames::launchPlacement()
{
    const double w0 = readNumber(m_state.windowValue(0));
    const double h0 = readNumber(m_state.windowValue(1));
    const double x0 = readNumber(m_state.windowValue(2));
    const double y0 = readNumber(m_state.windowValue(3));
    const double w1 = readNumber(m_state.windowValue(4));
    const double h1 = readNumber(m_state.windowValue(5));
    const double x1 = readNumber(m_state.windowValue(6));
    const double y1 = readNumber(m_state.windowValue(7));

    // With this option the window is centred at each launch and the stored frame is not
    // overwritten.
    if (m_state.generalOption(1)) {
        centreMainWindow();
        return;
    }
    // Unreadable or absent numbers read as 0, so a frame without a usable size falls through to
    // centring.
    if (w0 > 0 && h0 > 0) {
        const Frame stored { x0, y0, w0, h0 };
        const Frame placed = place(reachable(stored));
        if (m_state.generalOption(5)) {
            m_state.setSettingsFrame(Frame { x1, y1, w1, h1 });
        }
        // Saves only a corrected frame, so the next launch starts from the one that worked.
        if (!(placed == stored)) {
            saveWindowFrame();
        }
        return;
    }
    centreMainWindow();
    saveWindowFrame();
}

// Does nothing until the window has decorations to measure and has been placed once.
void WindowFrames::keepShownWindowOnScreen()
{
    if (ScreenBounds::decorations(m_window).isNull() || !m_known) {
        return;
    }
    const Frame shown = Frame::of(m_window);
    const Frame kept = reachable(shown);
    if (!(kept == shown)) {
        place(kept);
        // A window centred at every launch keeps the frame stored last.
        if (!m_state.generalOption(1)) {
            saveWindowFrame();
        }
    }
}

Frame WindowFrames::reachable(const Frame& frame) const
{
    return ScreenBounds::forWindow(m_window, frame);
}

// The number completes the key, as in "Width0": 0 is the main window, 1 the settings panel, 2 the
// guide.
void WindowFrames::storeFrame(const Frame& f, int window)
{
    const QString n = QString::number(window);
    m_state.saveData0(storedNumber(f.width), QStringLiteral("Width") + n);
    m_state.saveData0(storedNumber(f.height), QStringLiteral("Height") + n);
    m_state.saveData0(storedNumber(f.left), QStringLiteral("Left") + n);
    m_state.saveData0(storedNumber(f.top), QStringLiteral("Top") + n);
}

void WindowFrames::saveWindowFrame()
{
    m_known = Frame::of(m_window);
    storeFrame(*m_known, 0);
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
    storeFrame(m_state.settingsFrame(), 1);
}

// Updates the shared state only; sidebarSaveFrame() also writes to storage.
void WindowFrames::rememberSettingsFrame(const QWidget& panel)
{
    m_state.setSettingsFrame(Frame::of(panel));
}

void WindowFrames::guideSaveFrame(const QWidget& guide)
{
    m_state.setGuideFrame(Frame::of(guide));
    storeFrame(m_state.guideFrame(), 2);
}

void WindowFrames::rememberGuideFrame(const QWidget& guide)
{
    m_state.setGuideFrame(Frame::of(guide));
}
