#include "picture/StageSnapshot.h"

#include "store/StoredText.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

int wholePixels(double length)
{
    return static_cast<int>(std::lround(length));
}

} // namespace

QWidget* StageSnapshot::findMainWindow(const QString& appName)
{
    QWidget* found = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isWindow() && w->isVisible() && !w->isMinimized() && w->windowTitle() == appName) {
            found = w;
        }
    }
    return found;
}

QImage StageSnapshot::capture(QWidget& window)
{
    return window.grab().toImage();
}

bool StageSnapshot::isRetina()
{
    qreal scale = 1.0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        scale = std::max(scale, screen->devicePixelRatio());
    }
    return scale > 1.0;
}

QImage StageSnapshot::halve(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    const int w = std::max(1, wholePixels(image.width() * 0.5));
    const int h = std::max(1, wholePixels(image.height() * 0.5));
    QImage half = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    half.setDevicePixelRatio(1.0);
    return half;
}

QImage StageSnapshot::crop(const QImage& image, const QRectF& rectFromBottomLeft)
{
    const double w = rectFromBottomLeft.width();
    const double h = rectFromBottomLeft.height();
    if (!(w >= 0.5 && h >= 0.5) || w * h > kMaxPixels) {
        return {};
    }
    QImage result(wholePixels(w), wholePixels(h), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) {
        return {};
    }
    result.fill(Qt::transparent);
    if (image.isNull()) {
        return result;
    }
    // Measured in pixels: the painter must not scale by the capture's device pixel ratio.
    QImage source = image;
    source.setDevicePixelRatio(1.0);
    const double top = image.height() - rectFromBottomLeft.y() - h;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(-rectFromBottomLeft.x(), -top), source);
    return result;
}

QImage StageSnapshot::ofWindow(QWidget& window, const QSizeF& stageSize, bool halveCapture)
{
    QImage shot = capture(window);
    if (halveCapture) {
        shot = halve(shot);
    }
    return crop(shot, QRectF(QPointF(kStageLeft, kStageBottom), stageSize));
}

QImage StageSnapshot::take(const QString& appName, const QSizeF& stageSize)
{
    QWidget* window = findMainWindow(appName);
    if (window == nullptr) {
        return {};
    }
    return ofWindow(*window, stageSize, isRetina());
}

float StageSnapshot::lengthFromText(const QString& text)
{
    const float value = StoredText::leadingFloat(text);
    if (!std::isfinite(value) || value < 0.0F) {
        return 0.0F;
    }
    return value;
}
