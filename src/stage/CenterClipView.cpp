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
    QPointF vp = viewPoint();
    // Until the user scrolls, a document larger than the area shows where the rockets start:
    // the bottom centre.
    if (!viewPointChosen()) {
        vp = QPointF(0.5, 0.0);
    }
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
    // The window takes its new size later (at once offscreen, after a round trip on X11):
    // until the area has changed, its old size says nothing about the request.
    m_areaAtRequest = maximumViewportSize();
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
    // The area without scroll bars: a document that fits needs none, and measuring it with
    // them would keep them for ever.
    const QSize area = maximumViewportSize();
    if (m_requested.isValid()) {
        const bool reached
            = area.width() >= m_requested.width() && area.height() >= m_requested.height();
        if (area == m_requested || (reached && area != m_areaAtRequest)) {
            m_requested = QSize();
        } else {
            // Exactly the asked size, so that the fields and the stage agree.
            document->resize(m_requested);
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
