/*
 * Loads a picture within a pixel limit and draws it, scaled and dimmed, into a frame or a part of
 * one. BackdropReader yields a premultiplied RGBA image or the reason there is none.
 * backdropPart() does the drawing with the geometry from placeBackdrop(), and backdropFrame() is
 * the case where the part is the whole frame. No state is kept between calls.
 */
#include "media/Backdrop.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

QString backdropFitName(BackdropFit fit)
{
    switch (fit) {
    case BackdropFit::Fit:
        return QStringLiteral("fit");
    case BackdropFit::Centre:
        return QStringLiteral("centre");
    case BackdropFit::Fill:
        break;
    }
    return QStringLiteral("fill");
}

// The match is exact and case-sensitive; an unknown name gives nothing, so the caller chooses the
// fallback.
std::optional<BackdropFit> backdropFitFromName(QStringView name)
{
    if (name == u"fill") {
        return BackdropFit::Fill;
    }
    if (name == u"fit") {
        return BackdropFit::Fit;
    }
    if (name == u"centre") {
        return BackdropFit::Centre;
    }
    return std::nullopt;
}

BackdropPlacement placeBackdrop(QSize picture, QSize frame, BackdropFit fit, double pixelScale)
{
    if (picture.isEmpty() || frame.isEmpty()) {
        return {};
    }
    const double pw = picture.width();
    const double ph = picture.height();
    const double fw = frame.width();
    const double fh = frame.height();
    // Matters for Centre only, as the other fits overwrite it. Zero, negative, infinite or NaN
    // scales count as 1.
    double scale = pixelScale > 0.0 && std::isfinite(pixelScale) ? pixelScale : 1.0;
    if (fit == BackdropFit::Fill) {
        // A 400 x 300 picture in an 800 x 800 frame has ratios 2 and 2.67. Fill takes 2.67 and
        // overhangs by 133 pixels left and right; Fit takes 2 and leaves 100 free above and below.
        scale = std::max(fw / pw, fh / ph);
    } else if (fit == BackdropFit::Fit) {
        scale = std::min(fw / pw, fh / ph);
    }
    const double w = pw * scale;
    const double h = ph * scale;
    return { (fw - w) / 2.0, (fh - h) / 2.0, w, h };
}

float backdropDimFactor(int percent)
{
    return 1.0f - static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

QImage backdropFrame(
    const QImage& picture, QSize frame, BackdropFit fit, int dimPercent, double pixelScale)
{
    return backdropPart(picture, frame, QRect(QPoint(0, 0), frame), fit, dimPercent, pixelScale);
}

QImage backdropPart(const QImage& picture, QSize whole, QRect part, BackdropFit fit, int dimPercent,
    double pixelScale)
{
    if (picture.isNull() || whole.isEmpty() || part.isEmpty()) {
        return {};
    }
    QImage out(part.size(), QImage::Format_RGBA8888_Premultiplied);
    if (out.isNull()) {
        return {};
    }
    out.fill(Qt::transparent);
    const BackdropPlacement at = placeBackdrop(picture.size(), whole, fit, pixelScale);
    {
        // The painter lives in its own block so that it has finished before the rows are edited
        // directly.
        QPainter painter(&out);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Placed for the whole frame and then shifted by the part's origin, so that neighbouring
        // parts line up.
        painter.drawImage(QRectF(at.x - part.x(), at.y - part.y(), at.width, at.height), picture);
    }
    const float keep = backdropDimFactor(dimPercent);
    if (keep < 1.0f) {
        // Premultiplied: darkening the colour channels dims towards black, alpha kept.
        const int k = static_cast<int>(std::lround(keep * 256.0f));
        for (int y = 0; y < out.height(); ++y) {
            uchar* row = out.scanLine(y);
            for (int x = 0; x < out.width() * 4; x += 4) {
                for (int c = 0; c < 3; ++c) {
                    // Fixed point with 256 as 1: dimming by 30 % gives k = 179, and a value of 255
                    // becomes 178. The added 128 rounds to nearest.
                    row[x + c] = static_cast<uchar>((row[x + c] * k + 128) >> 8);
                }
            }
        }
    }
    return out;
}

DecodedBackdrop BackdropReader::read(QIODevice* device)
{
    DecodedBackdrop result;
    if (device == nullptr) {
        return result;
    }
    QImageReader reader(device);
    reader.setAutoTransform(true);
    // Qt's limit is in megabytes of decoded image: 4 bytes a pixel at the pixel bound.
    reader.setAllocationLimit(static_cast<int>(kMaxPixels * 4 / (1024 * 1024)) + 1);
    // Taken from the header, before any EXIF rotation; swapping the sides leaves the pixel count
    // unchanged. Some formats cannot tell their size here, so the decoded image is checked again
    // below.
    const QSize size = reader.size();
    if (size.isValid()
        && static_cast<qint64>(size.width()) * static_cast<qint64>(size.height()) > kMaxPixels) {
        result.outcome = DecodedBackdrop::Outcome::TooLarge;
        result.size = size;
        return result;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return result;
    }
    if (static_cast<qint64>(image.width()) * static_cast<qint64>(image.height()) > kMaxPixels) {
        result.outcome = DecodedBackdrop::Outcome::TooLarge;
        result.size = image.size();
        return result;
    }
    // The conversion can run out of memory; the outcome then keeps its default, Unreadable.
    result.image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (result.image.isNull()) {
        return result;
    }
    result.outcome = DecodedBackdrop::Outcome::Read;
    return result;
}

DecodedBackdrop BackdropReader::read(const QString& path)
{
    // Only regular files: a pipe or device would block or never end.
    const QFileInfo info(path);
    if (!info.isFile()) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return read(&file);
}
