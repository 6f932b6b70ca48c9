#include "stage/CenterClipView.h"

#include <QResizeEvent>

#include <algorithm>

CenterClipView::CenterClipView(QWidget* parent)
    : ClipView(parent)
{
}

void CenterClipView::centerView()
{
    const QSizeF d = documentSize();
    const QSizeF c = clipSize();
    const QPointF vp = viewPoint();
    const double x = c.width() > d.width() ? roundPoint((d.width() - c.width()) / 2)
                                           : roundPoint(vp.x() * d.width() - c.width() / 2);
    const double y = c.height() > d.height() ? roundPoint((d.height() - c.height()) / 2)
                                             : roundPoint(vp.y() * d.height() - c.height() / 2);
    scrollToPoint(constrainScrollPoint({ x, y }));
}

void CenterClipView::setTracksAreaSize(bool tracks)
{
    m_tracks = tracks;
    followArea();
}

void CenterClipView::requestDocumentSize(const QSize& size)
{
    m_requested = size;
    if (documentView() != nullptr) {
        documentView()->resize(size);
    }
    followArea();
}

void CenterClipView::followArea()
{
    QWidget* document = documentView();
    if (!m_tracks || document == nullptr) {
        return;
    }
    const QSize area = viewport()->size();
    if (m_requested.isValid()) {
        if (area.width() >= m_requested.width() && area.height() >= m_requested.height()) {
            m_requested = QSize();
        } else {
            document->resize(m_requested.expandedTo(area));
            return;
        }
    }
    document->resize(area.expandedTo(QSize(1, 1)));
}

void CenterClipView::resizeEvent(QResizeEvent* event)
{
    followArea();
    ClipView::resizeEvent(event);
}
