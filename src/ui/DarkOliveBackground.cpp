/*
 * Gives an opaque fill with red and green nearly equal, blue close to zero.
 */
#include "ui/DarkOliveBackground.h"

QColor DarkOliveBackground::fillColor() const
{
    return QColor::fromRgbF(component(66), component(65), component(6), 1.0F);
}
