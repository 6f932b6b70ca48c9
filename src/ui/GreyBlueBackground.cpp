/*
 * Gives an opaque fill whose channels rise from red to blue.
 */
#include "ui/GreyBlueBackground.h"

QColor GreyBlueBackground::fillColor() const
{
    return QColor::fromRgbF(component(167), component(181), component(195), 1.0F);
}
