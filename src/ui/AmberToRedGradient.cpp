/*
 * Supplies three colour stops, written as text, and an image size that follows the view's current
 * size.
 */
#include "ui/AmberToRedGradient.h"

QList<GradientView::Stop> AmberToRedGradient::stops() const
{
    return {
        { "195", "148", "56", "100", "0.000000" },
        { "194", "92", "5", "100", "0.520000" },
        { "123", "21", "4", "100", "1.000000" },
    };
}

QSizeF AmberToRedGradient::imageSize() const
{
    return QSizeF(width(), height());
}
