/*
 * Supplies two opaque green stops, bright then darker, for an image as large as the view.
 */
#include "ui/BackgroundView13.h"

QList<GradientView::Stop> BackgroundView13::stops() const
{
    return {
        { "181", "254", "1", "100", "0.0f" },
        { "105", "144", "1", "100", "1.000000" },
    };
}

QSizeF BackgroundView13::imageSize() const
{
    return QSizeF(width(), height());
}
