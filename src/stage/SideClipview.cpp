/*
 * Pins a short document to the top of the area and paints the area light blue. Placement proposes
 * an origin, constrainScrollPoint settles it and notes the view point, and scrollToPoint then
 * moves there.
 */
#include "stage/SideClipview.h"

#include <QPaintEvent>
#include <QPainter>


SideClipview::SideClipview(QWidget* parent)
    : ClipView(parent)
{
}

void SideClipview::topView()
{
    const QSizeF d = documentSize();
    const QSizeF c = clipSize();
    QPointF p = boundsOrigin();
    if (c.height() > d.height()) {
        // With a 500-point area and a 300-point document y becomes -200: the area spans -200 to
        // 300, so both tops meet.
        p.setY(-roundPoint(c.height() - d.height()));
    }
    scrollToPoint(constrainScrollPoint(p));
}

QPointF SideClipview::constrainScrollPoint(const QPointF& proposed)
{
    const QSizeF d = documentSize();
    const QSizeF c = clipSize();
    const double x = constrainAxis(proposed.x(), d.width(), c.width());
    // A taller area keeps the proposed y: topView puts the document at the top.
    const double y = c.height() > d.height() ? proposed.y()
                                             : constrainAxis(proposed.y(), d.height(), c.height());
    noteViewPoint(x, y);
    return {x, y};
}

void SideClipview::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor::fromRgbF(227.0F / 255.0F, 241.0F / 255.0F, 1.0F));
}
