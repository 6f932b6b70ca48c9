/*
 * Keeps one image and draws it centred on each paint; setting another schedules a repaint.
 */
#include "ui/DisplayView.h"

#include <QPainter>

DisplayView::DisplayView(QWidget* parent)
    : QWidget(parent)
{
}

void DisplayView::setImage(const QImage& image)
{
    m_picture = image;
    update();
}

QPointF DisplayView::imageOrigin(QSizeF view, QSizeF image)
{
    // A negative origin is normal: a 300-wide image in a 100-wide view starts at x = -100.
    return { (view.width() - image.width()) / 2.0, (view.height() - image.height()) / 2.0 };
}

void DisplayView::paintEvent(QPaintEvent* /*event*/)
{
    if (m_picture.isNull()) {
        return;
    }
    // Uses the size after the device pixel ratio: 200 pixels at ratio 2 count as 100.
    const QSizeF image = m_picture.deviceIndependentSize();
    QPainter painter(this);
    painter.drawImage(imageOrigin(size(), image), m_picture);
}
