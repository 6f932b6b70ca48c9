/*
 * Gives an opaque neutral grey; two thirds equals 170/255 in each channel.
 */
#include "ui/LightGreyBackground.h"

QColor LightGreyBackground::fillColor() const
{
    return QColor::fromRgbF(2.0F / 3.0F, 2.0F / 3.0F, 2.0F / 3.0F, 1.0F);
}
