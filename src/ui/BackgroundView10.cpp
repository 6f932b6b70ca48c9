/*
 * Supplies five grey stops, symmetrical in value about a black middle, and an image size read from
 * the widget's width and height at render time.
 */
#include "ui/BackgroundView10.h"

QList<GradientView::Stop> BackgroundView10::stops() const
{
    return {
        { "47", "47", "47", "100", "0.000000" },
        { "33", "33", "33", "100", "0.100000" },
        { "0", "0", "0", "100", "0.500034" },
        { "33", "33", "33", "100", "0.900000" },
        { "47", "47", "47", "100", "1.000000" },
    };
}

QSizeF BackgroundView10::imageSize() const
{
    return QSizeF(width(), height());
}
