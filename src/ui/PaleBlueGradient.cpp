/*
 * Supplies three stops whose blue stays at 252 while red and green fall slightly, at a constant
 * size.
 */
#include "ui/PaleBlueGradient.h"

QList<GradientView::Stop> PaleBlueGradient::stops() const
{
    return {
        { "218", "236", "252", "100", "0.000000" },
        { "210", "234", "252", "100", "0.500405" },
        { "207", "233", "252", "100", "1.000000" },
    };
}

QSizeF PaleBlueGradient::imageSize() const
{
    return QSizeF(356, 6500);
}
