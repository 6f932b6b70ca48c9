#pragma once

#include "particles/Sprite.h"
#include "particles/StampCache.h"

#include <cstdint>

namespace starbloom::particles {

// One particle prepared for drawing, in pixel coordinates (x right, y down, pixel (i, j)
// covering [i, i+1) x [j, j+1)).
struct DrawItem {
    enum class Kind : std::uint8_t {
        Point, // smaller than a pixel or two: a bilinear splat of the sprite's total colour
        Upright, // scaled sprite, not rotated
        Rotated, // scaled and rotated sprite
        Stamp, // a stamp of the sprite at its size and angle, shifted to its position
    };

    Kind kind = Kind::Point;
    float cx = 0.0f; // centre
    float cy = 0.0f;
    float radius = 0.0f; // beyond this distance from the centre nothing is drawn
    // Texel coordinates in the sprite level drawn (texel centres at integers) at the centre,
    // and their change per pixel step along x and along y.
    float u0 = 0.0f;
    float v0 = 0.0f;
    float dudx = 0.0f;
    float dvdx = 0.0f;
    float dudy = 0.0f;
    float dvdy = 0.0f;
    // Each pixel takes the texels under a square of 1 / sharpness texels around its sample
    // point (box-filtered texels, see TileCanvas): the pixels' squares tile the sprite, so its
    // light adds up to the same total wherever it lies.
    float sharpness = 1.0f;
    // Premultiplied tint (colour * alpha, alpha); for a point the colour it adds in total.
    float tint[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    const Sprite::Level* level = nullptr; // the pre-filtered copy sampled (Upright, Rotated)
    const Stamp* stamp = nullptr;
    // A stamp's top-left target pixel (its border included), and the share of the next stamp
    // pixel in each target pixel along x and y.
    int stampX = 0;
    int stampY = 0;
    float fx = 0.0f;
    float fy = 0.0f;
    // Pixel rows and columns touched: [y0, y1) x [x0, x1), inside the target.
    int y0 = 0;
    int y1 = 0;
    int x0 = 0;
    int x1 = 0;
};

} // namespace starbloom::particles
