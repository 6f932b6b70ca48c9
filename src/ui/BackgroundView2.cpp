/*
 * Gives the opaque fill of RGB 167, 181, 195, each divided by 255.
 */
#include "ui/BackgroundView2.h"

QColor BackgroundView2::fillColor() const
{
    return QColor::fromRgbF(component(167), component(181), component(195), 1.0F);
}
