/*
 * Gives the opaque fill of RGB 66, 65, 6, almost without blue.
 */
#include "ui/BackgroundView4.h"

QColor BackgroundView4::fillColor() const
{
    return QColor::fromRgbF(component(66), component(65), component(6), 1.0F);
}
