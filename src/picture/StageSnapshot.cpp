/*
 * Produces an image of the stage at one pixel per point. ofWindow normally grabs the window,
 * halves the grab if asked and crops the stage out of it; when the stage view is partly hidden by
 * its parent, ofStage renders the simulation directly instead. Both ways anchor the stage at its
 * bottom-left corner and leave the area beyond the source transparent. A null image stands for a
 * refused size or a failed allocation.
 */
#include "picture/StageSnapshot.h"

#include "particles/Renderer.h"
#include "stage/StageView.h"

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
    // Rounds halves away from zero: 0.5 gives 1 and 500.5 gives 501.
    return static_cast<int>(std::lround(length));
}

// One renderer for all snapshots (GUI thread only): its worker pool is made once, not per
// movie frame. Never destroyed, so no thread is joined during static destruction.
starbloom::particles::Renderer& snapshotRenderer()
{
    static auto* renderer = new starbloom::particles::Renderer();
    return *renderer;
}

// All of the stage lies within the area its clip view shows.
bool wholeStageOnScreen(const QWidget& stage)
{
    const QWidget* area = stage.parentWidget();
    // Both rectangles are in the parent's coordinates. A stage 900 wide at x 0 in an area 600 wide
    // fails the test.
    return area == nullptr || area->rect().contains(stage.geometry());
}

} // namespace

QWidget* StageSnapshot::findMainWindow(const QString& appName)
{
    QWidget* found = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isWindow() && w->isVisible() && !w->isMinimized() && w->windowTitle() == appName) {
            // The loop goes on after a match, so the last window with the title wins.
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

bool StageSnapshot::refused(const QSizeF& size)
{
    const double w = size.width();
    const double h = size.height();
    // The negated comparison also refuses NaN, for which every such comparison is false. 0.5 is
    // the smallest length that rounds to a whole pixel, and an area of exactly kMaxPixels still
    // passes.
    return !(w >= 0.5 && h >= 0.5) || w * h > kMaxPixels;
}

QImage StageSnapshot::crop(const QImage& image, const QRectF& rectFromBottomLeft)
{
    const double w = rectFromBottomLeft.width();
    const double h = rectFromBottomLeft.height();
    if (refused(rectFromBottomLeft.size())) {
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
    // The rectangle counts y from the bottom, image rows count from the top. In a capture 800
    // high, y 100 and height 600 give top 100, so the source is drawn shifted up by 100 rows.
    const double top = image.height() - rectFromBottomLeft.y() - h;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(-rectFromBottomLeft.x(), -top), source);
    return result;
}

QImage StageSnapshot::ofStage(const StageView& stage, const QSizeF& stageSize)
{
    if (refused(stageSize)) {
        return {};
    }
    const int w = wholePixels(stageSize.width());
    const int h = wholePixels(stageSize.height());
    QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) {
        return {};
    }
    // The part beyond the stage stays transparent, as in a crop of the window.
    const int sw = std::min(w, stage.width());
    const int sh = std::min(h, stage.height());
    if (sw < w || sh < h) {
        result.fill(Qt::transparent);
    }
    if (sw <= 0 || sh <= 0) {
        return result;
    }
    namespace sp = starbloom::particles;
    // For an image 600 high and a stage 400 high, drawing starts at row 200 and the rows above
    // stay transparent.
    sp::RenderTarget target;
    // The stage's bottom-left corner is the image's; rows count from the top.
    target.pixels = result.bits() + static_cast<qsizetype>(h - sh) * result.bytesPerLine();
    target.width = sw;
    target.height = sh;
    target.strideBytes = result.bytesPerLine();
    target.order = sp::PixelOrder::Bgra8888;
    target.pixelsPerPoint = 1.0;
    target.originPoints = { 0.0, 0.0 };
    target.highlights = stage.highlights();
    // The stage's backdrop over the part drawn here (the bottom-left sw x sh points).
    const QImage backdrop = backdropPart(stage.backdropPicture(), stage.size(),
        QRect(0, stage.height() - sh, sw, sh), stage.backdropFit(), stage.backdropDim());
    // The target keeps only a pointer to the pixels, so backdrop must stay in scope through the
    // render call below.
    if (!backdrop.isNull()) {
        target.backdrop = backdrop.constBits();
        target.backdropStrideBytes = backdrop.bytesPerLine();
    }
    const QColor background = stage.backgroundColor();
    const double alpha = background.alphaF();
    // A colour multiplied by its alpha, with 1 as the fourth value, is that colour laid over
    // black: full red at alpha 0.5 becomes 0.5, 0, 0, 1.
    target.background = { static_cast<float>(background.redF() * alpha),
        static_cast<float>(background.greenF() * alpha),
        static_cast<float>(background.blueF() * alpha), 1.0F };
    if (stage.simulation() != nullptr) {
        snapshotRenderer().render(*stage.simulation(), target);
    } else {
        QPainter painter(&result);
        painter.fillRect(QRect(0, h - sh, sw, sh), background);
    }
    return result;
}

QImage StageSnapshot::ofWindow(QWidget& window, const QSizeF& stageSize, bool halveCapture)
{
    // Before anything is captured or allocated.
    if (refused(stageSize)) {
        return {};
    }
    // A grab would lack the part of the stage that its parent clips. A window without a StageView
    // takes the grab as well.
    if (const auto* stage = window.findChild<StageView*>();
        stage != nullptr && !wholeStageOnScreen(*stage)) {
        return ofStage(*stage, stageSize);
    }
    QImage shot = capture(window);
    if (halveCapture) {
        // At a device pixel ratio of 2 this makes one pixel equal one point, the unit of the
        // rectangle cropped below.
        shot = halve(shot);
    }
    return crop(shot, QRectF(QPointF(kStageLeft, kStageBottom), stageSize));
}

// Gives a null image for a missing window and a refused size alike. PictureController::savePicture
// goes through the same steps itself and tells these cases apart.
QImage StageSnapshot::take(const QString& appName, const QSizeF& stageSize)
{
    QWidget* window = findMainWindow(appName);
    if (window == nullptr) {
        return {};
    }
    return ofWindow(*window, stageSize, isRetina());
}
