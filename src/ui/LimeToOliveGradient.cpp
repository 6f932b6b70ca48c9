/*
 * Supplies two opaque stops and takes the image size from the view when the gradient is rendered.
 */
#include "ui/LimeToOliveGradient.h"

QList<GradientView::Stop> LimeToOliveGradient::stops() const
{
    return {
        { "181", "254", "1", "100", "0.0f" },
        { "105", "144", "1", "100", "1.000000" },
    };
}

QSizeF LimeToOliveGradient::imageSize() const
{
    return QSizeF(width(), height());
}
