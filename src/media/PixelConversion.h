#pragma once

#include <QImage>

// Opaque RGBX8888 copy of `image` as if drawn over black (alpha byte set to 255).
QImage flattenedOnBlack(const QImage& image);

// True when some pixel is not fully opaque.
bool hasTranslucentPixels(const QImage& image);
