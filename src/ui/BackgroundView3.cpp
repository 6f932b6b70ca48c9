/*
 * Gives the opaque fill of RGB 227, 241, 255, with blue at full strength.
 */
#include "ui/BackgroundView3.h"

QColor BackgroundView3::fillColor() const
{
    return QColor::fromRgbF(component(227), component(241), 1.0F, 1.0F);
}
