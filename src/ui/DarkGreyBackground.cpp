/*
 * Gives one opaque grey by using 70/255 for all three channels.
 */
#include "ui/DarkGreyBackground.h"

QColor DarkGreyBackground::fillColor() const
{
    return QColor::fromRgbF(component(70), component(70), component(70), 1.0F);
}
