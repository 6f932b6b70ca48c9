/*
 * Paints a filled rounded rectangle and then a translucent outline over it. The order matters,
 * since the outline blends with the fill beneath.
 */
#include "ui/RoundedPanelView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

RoundedPanelView::RoundedPanelView(QWidget* parent)
    : PlainBackgroundView(parent)
{
}

QColor RoundedPanelView::fillColor() const
{
    return QColor::fromRgbF(component(227), component(241), 1.0F, 1.0F);
}

QColor RoundedPanelView::borderColor()
{
    return QColor::fromRgbF(0.3F, 0.5F, 0.7F, 0.3F);
}

void RoundedPanelView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Clipped to the rounded bounds, as a layer with rounded corners would be.
    QPainterPath bounds;
    bounds.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(bounds);
    // Filling just the exposed area is enough; the clip leaves the corners outside the curve
    // untouched.
    painter.fillRect(event->rect(), fillColor());
    painter.setClipping(false);
    painter.setPen(QPen(borderColor(), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so moving in by 0.5 and using radius 5.5 puts its outer
    // edge on the widget's bounds at radius 6.
    const double inset = kBorderWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
        kCornerRadius - inset, kCornerRadius - inset);
}
