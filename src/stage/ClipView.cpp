/*
 * Shows one document widget in a scroll area whose origin counts from the bottom left, and keeps
 * the widget, the scroll bars and a remembered view point in step. A proposed origin passes
 * through constrainScrollPoint(), which limits it and notes the view point, then scrollToPoint(),
 * which moves the widget and updates the bars. A bar moved by the user enters the same path
 * through scrollContentsBy(). Size changes of the document or the viewport go to place() instead.
 */
#include "stage/ClipView.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

ClipView::ClipView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Rounds in single precision, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double ClipView::roundPoint(double v)
{
    return static_cast<double>(std::round(static_cast<float>(v)));
}

void ClipView::setDocumentView(QWidget* document)
{
    if (m_document != nullptr) {
        m_document->removeEventFilter(this);
    }
    m_document = document;
    if (m_document != nullptr) {
        // Changing the parent hides a widget, so show() has to follow.
        m_document->setParent(viewport());
        m_document->installEventFilter(this);
        m_document->show();
    }
    place();
}

QSizeF ClipView::documentSize() const
{
    return m_document != nullptr ? QSizeF(m_document->size()) : QSizeF(0, 0);
}

QSizeF ClipView::clipSize() const
{
    return viewport()->size();
}

double ClipView::constrainAxis(double proposed, double documentLength, double clipLength)
{
    // A 640 document in an 800 clip gives m = -160 and the origin -80, centred whatever was
    // proposed. In a 400 clip the proposal is held within 0 .. 240.
    const double m = documentLength - clipLength;
    return clipLength > documentLength ? roundPoint(m / 2)
                                       : roundPoint(std::max(0.0, std::min(proposed, m)));
}

void ClipView::noteViewPoint(double x, double y)
{
    const QSizeF d = documentSize();
    const QSizeF c = clipSize();
    // The view point is the clip's centre as a fraction of the document: x = 120 with a 400 clip
    // on a 640 document gives 0.5. An empty document keeps the last one, as there is nothing to
    // divide by.
    if (d.width() > 0 && d.height() > 0) {
        m_viewPoint = { (x + c.width() * 0.5) / d.width(), (y + c.height() * 0.5) / d.height() };
    }
}

QPointF ClipView::constrainScrollPoint(const QPointF& proposed)
{
    const QSizeF d = documentSize();
    const QSizeF c = clipSize();
    const double x = constrainAxis(proposed.x(), d.width(), c.width());
    const double y = constrainAxis(proposed.y(), d.height(), c.height());
    noteViewPoint(x, y);
    return { x, y };
}

void ClipView::scrollToPoint(const QPointF& p)
{
    m_origin = p;
    if (m_document != nullptr) {
        // Bottom-left document origin (−x, −y) in the viewport, converted to Qt's top left.
        const QSizeF d = documentSize();
        const QSizeF c = clipSize();
        // With a 480 document in a 300 clip, origin y = 0 puts the widget's top at -180, showing
        // its bottom edge; y = 180 puts it at 0.
        m_document->move(static_cast<int>(std::lround(-p.x())),
            static_cast<int>(std::lround(c.height() + p.y() - d.height())));
    }
    reflectScrolledClipView();
}

void ClipView::reflectScrolledClipView()
{
    const QSizeF d = documentSize();
    const QSizeF c = clipSize();
    // Scroll bars only when the document does not fit the area they would leave: judged by
    // the area they take themselves, a document that fits without them would keep them.
    const QSize full = maximumViewportSize();
    bool needX = d.width() > full.width();
    bool needY = d.height() > full.height();
    // One bar can make the other necessary. With a 640 x 480 area and bars 15 thick, a 650 x 470
    // document needs the horizontal bar, which leaves 465 in height, so it needs the vertical one
    // too.
    needY = needY
        || (needX && d.height() > full.height() - horizontalScrollBar()->sizeHint().height());
    needX = needX || (needY && d.width() > full.width() - verticalScrollBar()->sizeHint().width());
    const int mx = needX ? std::max(0, static_cast<int>(std::lround(d.width() - c.width()))) : 0;
    const int my = needY ? std::max(0, static_cast<int>(std::lround(d.height() - c.height()))) : 0;
    // Changing a bar's range or value can call scrollContentsBy(); the flag keeps that from
    // counting as the user's scrolling and from starting another round of placing.
    m_reflecting = true;
    horizontalScrollBar()->setRange(0, mx);
    horizontalScrollBar()->setPageStep(static_cast<int>(c.width()));
    horizontalScrollBar()->setValue(std::clamp(static_cast<int>(std::lround(m_origin.x())), 0, mx));
    verticalScrollBar()->setRange(0, my);
    verticalScrollBar()->setPageStep(static_cast<int>(c.height()));
    // A scroll bar counts from the top; origins count from the bottom.
    verticalScrollBar()->setValue(
        std::clamp(my - static_cast<int>(std::lround(m_origin.y())), 0, my));
    m_reflecting = false;
}

void ClipView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    if (m_reflecting) {
        return;
    }
    // The user moved a scroll bar.
    m_viewPointChosen = true;
    const QSizeF d = documentSize();
    const QSizeF c = clipSize();
    const double my = std::max(0.0, d.height() - c.height());
    // Turns the bar's count from the top back into an origin from the bottom: a bar at its maximum
    // gives y = 0.
    const QPointF proposed(horizontalScrollBar()->value(), my - verticalScrollBar()->value());
    scrollToPoint(constrainScrollPoint(proposed));
}

bool ClipView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_document && (event->type() == QEvent::Resize)) {
        // Keep the same part of the document in view across its own change.
        const QPointF kept = m_viewPoint;
        const bool result = QAbstractScrollArea::eventFilter(watched, event);
        m_viewPoint = kept;
        place();
        return result;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void ClipView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    place();
}

bool ClipView::viewportEvent(QEvent* event)
{
    // A scroll bar that appears or goes changes the viewport's size while the view's own stays the
    // same, so the document is placed again here.
    if (event->type() == QEvent::Resize) {
        place();
    }
    return QAbstractScrollArea::viewportEvent(event);
}
