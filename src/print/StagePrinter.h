#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPrinter;

// Prints a picture of the stage on one page: scaled to fit the page's printable area with its
// proportions kept, and centred there.
class StagePrinter {
public:
    // Where a picture of `picture` pixels goes in `area`: the largest rectangle of the
    // picture's proportions that fits, centred. Empty for an empty picture or area.
    static QRectF fittedRect(const QSizeF& picture, const QRectF& area);

    // The picture over white paper, without an alpha channel.
    static QImage opaque(const QImage& picture);

    // Prints the picture on one page of the printer. False when there is no picture or the
    // printer cannot be started (nothing is printed then).
    static bool print(const QImage& picture, QPrinter& printer);
};
