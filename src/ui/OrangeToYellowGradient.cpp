/*
 * Supplies two opaque stops in which only green changes, from 173 to 255, across a fixed width.
 */
#include "ui/OrangeToYellowGradient.h"

QList<GradientView::Stop> OrangeToYellowGradient::stops() const
{
    return {
        { "255", "173", "0", "100", "0.000000" },
        { "255", "255", "0", "100", "1.000000" },
    };
}

QSizeF OrangeToYellowGradient::imageSize() const
{
    return QSizeF(230, height());
}
