/*
 * Fits a window frame into the available area of one screen. forWindow() picks the area by the
 * largest overlap and gathers the minimum size and decorations; bounded() then works on the y-down
 * rectangle, one axis at a time in doubles, and turns the result back into a Frame. Nothing is
 * remembered between calls.
 */
#include "state/ScreenBounds.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double overlap(const QRectF& a, const QRectF& b)
{
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return (w > 0 && h > 0) ? w * h : 0.0;
}

// One axis: the client's origin and length so that origin − before … origin + length + after
// lies within [low, high); what is too long for it starts at low, so the window's start (title
// bar, menus) stays within reach.
void fitAxis(double& origin, double& length, double minimum, double low, double high, double before,
    double after)
{
    // The minimum wins over the area: 0 to 1000 with 30 before and 10 after leaves 960, but a
    // minimum of 1200 makes the room 1200.
    const double room = std::max(minimum, high - low - before - after);
    if (!std::isfinite(length) || length > room) {
        length = room;
    }
    length = std::round(std::max(length, minimum));
    if (!std::isfinite(origin)) {
        origin = low + before + (high - low - before - after - length) / 2;
    }
    const double first = low + before;
    const double last = high - after - length;
    // When the length does not fit, last lies below first and std::clamp would be undefined, so
    // that case is split off. Otherwise, in 0 to 1000 with 30 before and 10 after, a length of 400
    // moves an origin of 900 to 590.
    origin = std::round(last < first ? first : std::clamp(origin, first, last));
}

} // namespace

QRect ScreenBounds::areaFor(const QRectF& geometry)
{
    const QScreen* best = nullptr;
    double bestOverlap = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const double o = overlap(QRectF(screen->availableGeometry()), geometry);
        // The strict comparison keeps the earlier screen on a tie and lets a rectangle without
        // area match none.
        if (o > bestOverlap) {
            best = screen;
            bestOverlap = o;
        }
    }
    if (best == nullptr) {
        best = QGuiApplication::primaryScreen();
    }
    return best != nullptr ? best->availableGeometry() : QRect();
}

Frame ScreenBounds::bounded(
    const Frame& frame, const QRect& area, const QSize& minimum, const QMargins& decorations)
{
    QRectF g = frame.toQtF();
    double x = g.x();
    double y = g.y();
    double w = g.width();
    double h = g.height();
    // NaN has to be caught here, since fitAxis() would stretch it to the whole room, as it does
    // with an infinite length.
    if (std::isnan(w) || w <= 0) {
        w = minimum.width();
    }
    if (std::isnan(h) || h <= 0) {
        h = minimum.height();
    }
    if (area.isEmpty()) {
        return frame;
    }
    // The far edge is left plus width because QRect::right() lies one less than that.
    fitAxis(x, w, minimum.width(), area.left(), area.left() + static_cast<double>(area.width()),
        decorations.left(), decorations.right());
    fitAxis(y, h, minimum.height(), area.top(), area.top() + static_cast<double>(area.height()),
        decorations.top(), decorations.bottom());
    return Frame::fromQt(
        QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)));
}

QMargins ScreenBounds::decorations(const QWidget& window)
{
    if (!window.isVisible()) {
        return {};
    }
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    // right() and bottom() are one short in both rectangles, so the differences come out exact.
    return { inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom() };
}

Frame ScreenBounds::forWindow(const QWidget& window, const Frame& frame)
{
    // At least 1 by 1, so a window without any minimum still gets a size that is not empty.
    const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
    return bounded(
        frame, areaFor(frame.toQtF()), minimum.expandedTo(QSize(1, 1)), decorations(window));
}
