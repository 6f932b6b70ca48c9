/*
 * Puts a stage picture on paper: print() opens a painter on the printer, lets fittedRect() place
 * the picture in the printable area, and draws the flattened copy from opaque() there.
 */
#include "print/StagePrinter.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

QRectF StagePrinter::fittedRect(const QSizeF& picture, const QRectF& area)
{
    if (picture.width() <= 0 || picture.height() <= 0 || area.width() <= 0 || area.height() <= 0) {
        return {};
    }
    // The tighter side decides: 640 x 480 in an area of 4800 x 6000 gives min(7.5, 12.5) = 7.5, so
    // 4800 x 3600 with 1200 free above and below.
    const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    QRectF placed(QPointF(0, 0), size);
    placed.moveCenter(area.center());
    return placed;
}

QImage StagePrinter::opaque(const QImage& picture)
{
    // Paper is white: whatever the stage leaves transparent prints as paper.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat;
}

bool StagePrinter::print(const QImage& picture, QPrinter& printer)
{
    if (picture.isNull()) {
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The painter's origin is the printable area's corner (the printer is not full-page).
    const QRectF area(painter.viewport());
    const QRectF target = fittedRect(QSizeF(picture.size()), area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, opaque(picture));
    // Ending the painter here lets its result be reported; the destructor would discard it.
    return painter.end();
}
