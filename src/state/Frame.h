#pragma once

#include <QRect>
#include <QRectF>

#include <ostream>

class QScreen;
class QWidget;

// A window frame in points, origin at the bottom left of the primary screen, y upwards.
// `left`/`top` are the x and y of the window's lower-left corner (the stored rows keep these
// names). This is the only place that converts to Qt's top-left geometry.
struct Frame {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Frame&) const = default;

    // Qt geometry (top-left origin, y down) of the same rectangle.
    // Values beyond int range are clamped (bound a frame with ScreenBounds first).
    QRect toQt() const;
    // The same in double precision, for any values.
    QRectF toQtF() const;
    static Frame fromQt(const QRect& geometry);

    // The window's frame: its geometry without the window manager's decorations.
    static Frame of(const QWidget& window);
    static void apply(QWidget& window, const Frame& frame);
};

// Readable frames in test failure messages.
inline std::ostream& operator<<(std::ostream& os, const Frame& f)
{
    return os << '(' << f.left << ", " << f.top << ", " << f.width << ", " << f.height << ')';
}
