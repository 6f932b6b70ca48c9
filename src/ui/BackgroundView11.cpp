/*
 * Supplies two opaque stops and an image of fixed width whose height follows the view.
 */
#include "ui/BackgroundView11.h"

QList<GradientView::Stop> BackgroundView11::stops() const
{
    return {
        { "255", "173", "0", "100", "0.000000" },
        { "255", "255", "0", "100", "1.000000" },
    };
}

QSizeF BackgroundView11::imageSize() const
{
    return QSizeF(230, height());
}
