#include "stage/CenterClipView.h"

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
    scrollToPoint(constrainScrollPoint({x, y}));
}
