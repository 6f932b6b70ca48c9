#pragma once

#include <QImage>

// 64 x 48 stage-like snapshot (ARGB32_Premultiplied): colour gradients, a few bright dots and a
// fully transparent 8 x 8 top-left corner, as a capture that ran past the window shows.
QImage stageFixture();

// 128 x 96 image whose three channels change smoothly: far more than 256 colours and no edges,
// so a palette without dithering shows bands. Opaque, but in the capture's alpha format.
QImage smoothGradient();

// True when the pixel at (x, y) of stageFixture() lies in the transparent corner.
bool inTransparentCorner(int x, int y);
