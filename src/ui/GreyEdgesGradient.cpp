/*
 * Supplies the stops and size for a gradient that mirrors itself about the middle: 47 falls to 33
 * within the first tenth, then to 0.
 */
#include "ui/GreyEdgesGradient.h"

QList<GradientView::Stop> GreyEdgesGradient::stops() const
{
    return {
        { "47", "47", "47", "100", "0.000000" },
        { "33", "33", "33", "100", "0.100000" },
        { "0", "0", "0", "100", "0.500034" },
        { "33", "33", "33", "100", "0.900000" },
        { "47", "47", "47", "100", "1.000000" },
    };
}

QSizeF GreyEdgesGradient::imageSize() const
{
    return QSizeF(width(), height());
}
