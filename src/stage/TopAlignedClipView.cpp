/*
 * Keeps a short document at the top of the area and can also make the document follow the area's
 * width. In that mode constrainScrollPoint records how far the view lies below the document's top,
 * and topView uses the distance to restore the position after a height change.
 */
#include "stage/TopAlignedClipView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

TopAlignedClipView::TopAlignedClipView(QWidget* parent)
    : ClipView(parent)
{
}

void TopAlignedClipView::topView()
{
    const QSizeF d = documentSize();
    const QSizeF c = clipSize();
    QPointF p = boundsOrigin();
    if (c.height() > d.height()) {
        p.setY(-roundPoint(c.height() - d.height()));
    } else if (m_followsWidth) {
        // A panel's content keeps its top in place as the panel changes height.
        p.setY(d.height() - c.height() - m_fromTop);
    }
    scrollToPoint(constrainScrollPoint(p));
}

QPointF TopAlignedClipView::constrainScrollPoint(const QPointF& proposed)
{
    const QSizeF d = documentSize();
    const QSizeF c = clipSize();
    const double x = constrainAxis(proposed.x(), d.width(), c.width());
    // A taller area keeps the proposed y: topView puts the document at the top.
    const double y = c.height() > d.height() ? proposed.y()
                                             : constrainAxis(proposed.y(), d.height(), c.height());
    noteViewPoint(x, y);
    // A taller area skips this, so the last distance is kept for when the area becomes short
    // again.
    if (m_followsWidth && c.height() <= d.height()) {
        m_fromTop = d.height() - c.height() - y;
    }
    return { x, y };
}

void TopAlignedClipView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_background);
}

void TopAlignedClipView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    viewport()->update();
}

void TopAlignedClipView::setDocumentFollowsWidth(bool follows)
{
    m_followsWidth = follows;
    fitDocument();
}

void TopAlignedClipView::fitDocument()
{
    QWidget* document = documentView();
    if (!m_followsWidth || document == nullptr) {
        return;
    }
    const QSize needed = document->minimumSizeHint()
                             .expandedTo(document->sizeHint())
                             .expandedTo(document->minimumSize());
    // A 300-point viewport with content needing 340 gives a 340-point document, which is then
    // wider than the area.
    document->resize(std::max(viewport()->width(), needed.width()), needed.height());
}

void TopAlignedClipView::resizeEvent(QResizeEvent* event)
{
    // Fitted first, so that the base class works with the document's new size.
    fitDocument();
    ClipView::resizeEvent(event);
}
