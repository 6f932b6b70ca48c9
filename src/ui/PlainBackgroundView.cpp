/*
 * Fills the part of the widget that needs repainting with the colour the subclass returns.
 */
#include "ui/PlainBackgroundView.h"

#include <QPaintEvent>
#include <QPainter>

PlainBackgroundView::PlainBackgroundView(QWidget* parent)
    : QWidget(parent)
{
}

void PlainBackgroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), fillColor());
}
