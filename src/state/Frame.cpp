#include "state/Frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Bottom edge (exclusive) of the primary screen in Qt coordinates; y = 0 in frame coordinates.
int primaryBottom()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 0;
    }
    const QRect g = screen->geometry();
    return g.y() + g.height();
}

int primaryLeft()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 0 : screen->geometry().x();
}

// Saturating: a stored frame may hold any number. Qt's geometry needs room to add sizes.
int toInt(double v)
{
    constexpr double kLimit = 1 << 28;
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(v, -kLimit, kLimit)));
}

} // namespace

QRect Frame::toQt() const
{
    const int w = toInt(width);
    const int h = toInt(height);
    const int x = primaryLeft() + toInt(left);
    const int y = primaryBottom() - toInt(top) - h;
    return { x, y, w, h };
}

QRectF Frame::toQtF() const
{
    return { primaryLeft() + left, primaryBottom() - top - height, width, height };
}

Frame Frame::fromQt(const QRect& geometry)
{
    Frame f;
    f.width = geometry.width();
    f.height = geometry.height();
    f.left = geometry.x() - primaryLeft();
    f.top = primaryBottom() - (geometry.y() + geometry.height());
    return f;
}

Frame Frame::of(const QWidget& window)
{
    return fromQt(window.geometry());
}

void Frame::apply(QWidget& window, const Frame& frame)
{
    window.setGeometry(frame.toQt());
}
