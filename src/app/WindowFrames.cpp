#include "app/WindowFrames.h"

#include "state/AppState.h"
#include "store/StoredText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <array>
#include <charconv>

WindowFrames::WindowFrames(AppState& state, QWidget& mainWindow)
    : QObject(nullptr)
    , m_state(state)
    , m_window(mainWindow)
{
}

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
    f.left = (screen.width() - current.width) * 0.5;
    f.top = (screen.height() - current.height) * 0.5;
    Frame::apply(m_window, f);
}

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

    if (m_state.generalOption(1)) {
        centreMainWindow();
        return;
    }
    if (w0 > 0 && h0 > 0) {
        const Frame stored { x0, y0, w0, h0 };
        const Frame placed = reachable(stored);
        Frame::apply(m_window, placed);
        if (m_state.generalOption(5)) {
            m_state.setSettingsFrame(Frame { x1, y1, w1, h1 });
        }
        if (!(placed == stored)) {
            saveWindowFrame();
        }
        return;
    }
    centreMainWindow();
    saveWindowFrame();
}

Frame WindowFrames::reachable(const Frame& frame)
{
    const QRect wanted = frame.toQt();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().intersects(wanted)) {
            return frame;
        }
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return frame;
    }
    const QRect area = primary->availableGeometry();
    QRect moved(QPoint(0, 0), wanted.size().boundedTo(area.size()));
    moved.moveCenter(area.center());
    return Frame::fromQt(moved);
}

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
    storeFrame(Frame::of(m_window), 0);
}

void WindowFrames::sidebarSaveFrame(const QWidget& panel)
{
    m_state.setSettingsFrame(Frame::of(panel));
    storeFrame(m_state.settingsFrame(), 1);
}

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
