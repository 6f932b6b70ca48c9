/*
 * Supplies three grey stops, darkest at three quarters of the way, for a very wide image that
 * follows the view's height.
 */
#include "ui/BackgroundView12.h"

QList<GradientView::Stop> BackgroundView12::stops() const
{
    return {
        { "127", "127", "127", "100", "0.000000" },
        { "0", "0", "0", "100", "0.75" },
        { "25", "25", "25", "100", "1.000000" },
    };
}

QSizeF BackgroundView12::imageSize() const
{
    return QSizeF(6400, height());
}
