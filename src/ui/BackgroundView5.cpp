/*
 * Gives an opaque neutral fill, 70/255 or about 0.27 per channel.
 */
#include "ui/BackgroundView5.h"

QColor BackgroundView5::fillColor() const
{
    return QColor::fromRgbF(component(70), component(70), component(70), 1.0F);
}
