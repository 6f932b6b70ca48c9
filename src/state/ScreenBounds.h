#pragma once

#include "state/Frame.h"

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps windows where the user can reach them: within the available area (without panels)
// of a screen and no larger than it. Works on frames of any values, also huge, negative or
// not finite ones, in double precision, so nothing overflows on the way to Qt's int geometry.
namespace ScreenBounds {

// The available area of the screen that holds the largest part of the rectangle (Qt
// coordinates), or of the primary screen when none holds any. Empty without screens.
QRect areaFor(const QRectF& geometry);

// The window's client frame (decorations excluded) sized to at least minimum and at most
// what fits in area with the decorations around it, then moved the least distance that puts
// all of it, decorations included, within area. A window whose minimum is larger than area
// goes to its top-left corner, where its title bar and menus stay within reach. A position
// that is not finite centres it.
Frame bounded(
    const Frame& frame, const QRect& area, const QSize& minimum, const QMargins& decorations = {});

// The window manager's decorations around a shown window; none before it is shown.
QMargins decorations(const QWidget& window);

// bounded() for the window's own minimum size and decorations, in the area of the screen
// that holds most of the frame.
Frame forWindow(const QWidget& window, const Frame& frame);

} // namespace ScreenBounds
