/*
 * Draws the fixed pictures the encoding tests share, computed from the coordinates alone so that
 * every call returns the same pixels.
 */
#include "TestImages.h"

namespace {

constexpr int kCornerSide = 8;

} // namespace

bool inTransparentCorner(int x, int y)
{
    return x < kCornerSide && y < kCornerSide;
}

QImage stageFixture()
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The largest values are 252, 235 and 220, so no channel wraps around.
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
        }
    }
    const QRgb dots[] = { qRgb(255, 255, 255), qRgb(255, 220, 40), qRgb(60, 140, 255) };
    const QPoint centres[] = { { 20, 12 }, { 41, 30 }, { 55, 8 }, { 12, 40 }, { 33, 22 } };
    int colour = 0;
    for (const QPoint& centre : centres) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Each dot is 3 x 3 pixels. Five centres share three colours in turn, and all lie
                // at least one pixel inside the picture.
                image.setPixel(centre.x() + dx, centre.y() + dy, dots[colour % 3]);
            }
        }
        ++colour;
    }
    // Cleared last, so nothing drawn before can show in the corner.
    for (int y = 0; y < kCornerSide; ++y) {
        for (int x = 0; x < kCornerSide; ++x) {
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return image;
}

QImage smoothGradient()
{
    QImage image(128, 96, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Red runs from 0 to 254, green from 0 to 255 and blue from 255 down to 33.
            image.setPixel(x, y, qRgb(x * 2, y * 255 / 95, 255 - (x + y)));
        }
    }
    return image;
}
