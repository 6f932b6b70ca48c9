/*
 * Turns the stops a subclass supplies into text records, renders those into an image and paints
 * that image. The first show or paint triggers renderGradient(), and m_made stops later ones from
 * doing it again. createGradientImage() reads the stored records rather than stops(), so they must
 * be filled before it is called.
 */
#include "ui/GradientView.h"

#include "store/StoredText.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>

GradientView::GradientView(QWidget* parent)
    : QWidget(parent)
{
}

void GradientView::renderGradient()
{
    // Starting afresh keeps repeated calls from piling up stops, and replaces records given
    // through setStopRecords().
    m_stopRecords.clear();
    for (const Stop& stop : stops()) {
        m_stopRecords.append(
            StopRecord { { QString::fromLatin1(kRedKey), QString::fromLatin1(stop.red) },
                { QString::fromLatin1(kGreenKey), QString::fromLatin1(stop.green) },
                { QString::fromLatin1(kBlueKey), QString::fromLatin1(stop.blue) },
                { QString::fromLatin1(kAlphaKey), QString::fromLatin1(stop.alpha) },
                { QString::fromLatin1(kPositionKey), QString::fromLatin1(stop.position) } });
    }
    m_gradientImage = createGradientImage(imageSize(), angle());
    // Set even when the size gave a null image; paints then draw nothing until renderGradient() is
    // called again.
    m_made = true;
    update();
}

QImage GradientView::createGradientImage(QSizeF size, double angleDegrees) const
{
    // Truncation comes before the check, so a width of 0.9 becomes 0 and yields a null image.
    const int w = static_cast<int>(size.width());
    const int h = static_cast<int>(size.height());
    if (w <= 0 || h <= 0) {
        return {};
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and translucent stops would blend with them.
    image.fill(Qt::transparent);

    // The gradient line passes through the centre at the angle and just reaches the corners,
    // so the first and last stops touch the rectangle's edges.
    const double radians = angleDegrees * std::numbers::pi / 180.0;
    const double dx = std::cos(radians);
    const double dy = -std::sin(radians); // y upwards in the angle, downwards in the image
    // Half the rectangle's extent along the gradient direction. For 200 × 100 at 270 degrees, dx
    // is about 0 and dy is 1, so half is 50 and the line runs from (100, 0) to (100, 100).
    const double half = 0.5 * w * std::abs(dx) + 0.5 * h * std::abs(dy);
    const QPointF centre(0.5 * w, 0.5 * h);
    QLinearGradient gradient(centre - QPointF(dx, dy) * half, centre + QPointF(dx, dy) * half);

    // Fractions are cut off, not rounded: "47.9" would give 47.
    const auto whole
        = [](const QString& text) { return static_cast<int>(StoredText::leadingFloat(text)); };
    const auto text = [](const StopRecord& record, const char* key) {
        return record.value(QString::fromLatin1(key));
    };
    for (const StopRecord& record : m_stopRecords) {
        const int red = whole(text(record, kRedKey));
        const int green = whole(text(record, kGreenKey));
        const int blue = whole(text(record, kBlueKey));
        const int alpha = whole(text(record, kAlphaKey));
        const float position = StoredText::leadingFloat(text(record, kPositionKey));
        const QColor colour
            = QColor::fromRgbF(static_cast<float>(red) / 255.0F, static_cast<float>(green) / 255.0F,
                static_cast<float>(blue) / 255.0F, static_cast<float>(alpha) / 100.0F);
        // setColorAt() ignores positions outside 0 to 1, so clamping keeps such a stop at the
        // nearest end. Two stops at one position leave just the later one.
        gradient.setColorAt(std::clamp(static_cast<double>(position), 0.0, 1.0), colour);
    }
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, w, h), gradient);
    return image;
}

void GradientView::showEvent(QShowEvent* event)
{
    // The first showing is when the layout has given the view its size.
    if (!m_made) {
        renderGradient();
    }
    QWidget::showEvent(event);
}

void GradientView::paintEvent(QPaintEvent* /*event*/)
{
    // Covers painting that comes before any show event, such as rendering a hidden view into a
    // pixmap.
    if (!m_made) {
        renderGradient();
    }
    if (m_gradientImage.isNull()) {
        return;
    }
    // The image's bottom-left corner sits at the view's bottom-left corner.
    QPainter painter(this);
    // With an image 100 high, a view 80 high gives y = -20 and cuts off the top; a view 130 high
    // gives y = 30 and leaves a strip above.
    painter.drawImage(QPointF(0, height() - m_gradientImage.height()), m_gradientImage);
}
