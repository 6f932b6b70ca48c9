/*
 * Supplies three grey stops and a size with fixed width; black is reached at 0.75, then grey rises
 * to 25.
 */
#include "ui/GreyToBlackGradient.h"

QList<GradientView::Stop> GreyToBlackGradient::stops() const
{
    return {
        { "127", "127", "127", "100", "0.000000" },
        { "0", "0", "0", "100", "0.75" },
        { "25", "25", "25", "100", "1.000000" },
    };
}

QSizeF GreyToBlackGradient::imageSize() const
{
    return QSizeF(6400, height());
}
