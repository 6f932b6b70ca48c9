#pragma once

#include "particles/Color.h"
#include "particles/Highlights.h"
#include "particles/PixelOrder.h"
#include "particles/Vec2.h"

#include <cstddef>
#include <cstdint>

namespace starbloom::particles {

// A caller-owned 32-bit image the renderer draws into. Row 0 is the top of the image.
struct RenderTarget {
    std::uint8_t* pixels = nullptr;
    int width = 0; // pixels
    int height = 0; // pixels
    std::ptrdiff_t strideBytes = 0; // bytes from one row to the next; 0 means width * 4
    PixelOrder order = PixelOrder::Rgba8888;
    // Device pixels per layer point (2 on a high-density screen).
    double pixelsPerPoint = 1.0;
    // The layer point drawn at the bottom-left corner of the image.
    Vec2 originPoints;
    // What shows where no particle is drawn; the output is opaque (alpha 255), a translucent
    // background is taken as composited over black.
    Color background { 0.0f, 0.0f, 0.0f, 1.0f };
    // True when the pixels still hold the frame the same renderer drew into them last, so
    // that only what changed needs writing (see Renderer). False draws the whole frame.
    bool keepsLastFrame = false;
    // Optional: a picture laid under the light instead of the plain background: premultiplied
    // R, G, B, A bytes (in this order whatever `order` says), width x height pixels,
    // backdropStrideBytes a row (0 means width * 4). The background shows where it is not
    // opaque. While the renderer keeps the last frame it assumes the picture unchanged: call
    // Renderer::invalidate after changing its pixels in place.
    const std::uint8_t* backdrop = nullptr;
    std::ptrdiff_t backdropStrideBytes = 0;
    // How light beyond full intensity is drawn (see Highlights.h).
    Highlights highlights = Highlights::Soft;
    // Optional: also receives the frame's light before it is shaped and cut to 8 bits, for
    // high-range outputs: 4 floats per pixel (R, G, B, A), width * 4 floats a row, row 0 at
    // the top. R, G, B: the particles' premultiplied sums S laid over the background,
    // S + background * (1 - A), in the display-encoded units of the 8-bit pixels (/ 255) and
    // above 1 where light adds up; A: the particles' coverage, at most 1 (0 where none).
    // Written when the whole frame is drawn (keepsLastFrame false).
    float* light = nullptr;
};

} // namespace starbloom::particles
