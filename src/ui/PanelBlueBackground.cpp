/*
 * Gives an opaque fill of about 0.89 red, 0.95 green and full blue.
 */
#include "ui/PanelBlueBackground.h"

QColor PanelBlueBackground::fillColor() const
{
    return QColor::fromRgbF(component(227), component(241), 1.0F, 1.0F);
}
