/*
 * Supplies three close pale blue stops and a constant image size, so the view's own size plays no
 * part.
 */
#include "ui/BackgroundView14.h"

QList<GradientView::Stop> BackgroundView14::stops() const
{
    return {
        { "218", "236", "252", "100", "0.000000" },
        { "210", "234", "252", "100", "0.500405" },
        { "207", "233", "252", "100", "1.000000" },
    };
}

QSizeF BackgroundView14::imageSize() const
{
    return QSizeF(356, 6500);
}
