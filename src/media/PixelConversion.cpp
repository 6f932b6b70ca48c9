/*
 * Handles transparency in two ways: one function replaces it with black, the other reports whether
 * a pixel is less than fully opaque. Images without an alpha channel take a short way out of both.
 */
#include "media/PixelConversion.h"

QImage flattenedOnBlack(const QImage& image)
{
    if (!image.hasAlphaChannel()) {
        return image.convertToFormat(QImage::Format_RGBX8888);
    }
    // A premultiplied colour is already the colour over black; only alpha needs replacing.
    QImage flat = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // Red 255 at alpha 128 is stored premultiplied as 128, and that value stays.
    for (int y = 0; y < flat.height(); ++y) {
        uchar* pixel = flat.scanLine(y);
        for (int x = 0; x < flat.width(); ++x, pixel += 4) {
            pixel[3] = 255;
        }
    }
    // Only relabels the pixels; RGBX8888 expects 255 in the fourth byte, so the loop must run
    // first.
    flat.reinterpretAsFormat(QImage::Format_RGBX8888);
    return flat;
}

bool hasTranslucentPixels(const QImage& image)
{
    if (!image.hasAlphaChannel()) {
        return false;
    }
    // Captures arrive as ARGB32_Premultiplied: read their alpha without converting.
    if (image.format() == QImage::Format_ARGB32_Premultiplied
        || image.format() == QImage::Format_ARGB32) {
        for (int y = 0; y < image.height(); ++y) {
            // Both formats store a pixel as 0xAARRGGBB, so qAlpha() fits either.
            const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(pixel[x]) != 255) {
                    return true;
                }
            }
        }
        return false;
    }
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* pixel = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x, pixel += 4) {
            if (pixel[3] != 255) {
                return true;
            }
        }
    }
    return false;
}
