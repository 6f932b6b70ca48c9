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

void GradientView::makeGradation()
{
    m_key1a = QStringLiteral("red");
    m_key1b = QStringLiteral("green");
    m_key1c = QStringLiteral("blue");
    m_key1d = QStringLiteral("alpha");
    m_key1e = QStringLiteral("position");

    m_colorArray.clear();
    for (const Stop& stop : stops()) {
        m_dict = StopRecord { { m_key1a, QString::fromLatin1(stop.red) },
            { m_key1b, QString::fromLatin1(stop.green) },
            { m_key1c, QString::fromLatin1(stop.blue) },
            { m_key1d, QString::fromLatin1(stop.alpha) },
            { m_key1e, QString::fromLatin1(stop.position) } };
        m_colorArray.append(m_dict);
    }
    m_myImage = createGradientImage(imageSize(), angle());
    m_made = true;
    update();
}

QImage GradientView::createGradientImage(QSizeF size, double angleDegrees) const
{
    const int w = static_cast<int>(size.width());
    const int h = static_cast<int>(size.height());
    if (w <= 0 || h <= 0) {
        return {};
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    // The gradient line passes through the centre at the angle and just reaches the corners,
    // so the first and last stops touch the rectangle's edges.
    const double radians = angleDegrees * std::numbers::pi / 180.0;
    const double dx = std::cos(radians);
    const double dy = -std::sin(radians); // y upwards in the angle, downwards in the image
    const double half = 0.5 * w * std::abs(dx) + 0.5 * h * std::abs(dy);
    const QPointF centre(0.5 * w, 0.5 * h);
    QLinearGradient gradient(centre - QPointF(dx, dy) * half, centre + QPointF(dx, dy) * half);

    const auto whole
        = [](const QString& text) { return static_cast<int>(StoredText::leadingFloat(text)); };
    for (const StopRecord& record : m_colorArray) {
        const int red = whole(record.value(m_key1a));
        const int green = whole(record.value(m_key1b));
        const int blue = whole(record.value(m_key1c));
        const int alpha = whole(record.value(m_key1d));
        const float position = StoredText::leadingFloat(record.value(m_key1e));
        const QColor colour
            = QColor::fromRgbF(static_cast<float>(red) / 255.0F, static_cast<float>(green) / 255.0F,
                static_cast<float>(blue) / 255.0F, static_cast<float>(alpha) / 100.0F);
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
        makeGradation();
    }
    QWidget::showEvent(event);
}

void GradientView::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_made) {
        makeGradation();
    }
    if (m_myImage.isNull()) {
        return;
    }
    // The image's bottom-left corner sits at the view's bottom-left corner.
    QPainter painter(this);
    painter.drawImage(QPointF(0, height() - m_myImage.height()), m_myImage);
}
