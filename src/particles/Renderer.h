#pragma once

#include "particles/RenderTarget.h"
#include "particles/Simulation.h"

#include <memory>
#include <vector>

namespace starbloom::particles {

// Draws the live particles of a simulation into a caller-owned image.
//
// Each particle is its cell's sprite at the sprite's pixel size times its scale (times
// pixelsPerPoint), rotated by its angle, tinted by its colour and alpha, at its sub-pixel
// position. Sprites up to 64 pixels come from stamps (StampCache.h): the sprite rasterised
// once per size step and angle step from its pre-filtered levels (Sprite.h), with exactly
// the sprite's light, then shifted bilinearly, so a spark keeps its total light within a
// per cent or so at every size, position and angle and never twinkles. Larger ones are
// area-sampled from the image; below about 1.5 pixels a sprite is splatted as a bilinear
// point carrying its total colour. Depth (z) is not drawn: the view is orthographic along z.
// Additive layers sum premultiplied colours, other render modes draw "over" in drawing order
// (see RenderMode.h); the light is shaped for the screen (Highlights.h), composited over the
// background and rounded to 8 bits.
//
// The image is cut into tiles of whole rows; each worker composites one tile at a time in a
// small float buffer, so the output does not depend on the number of threads.
//
// A dark stage costs next to nothing: when the target says it keeps the last frame and is
// the same as the last one (same pixels, size, order, scale, origin, background, backdrop and
// highlights), only the 8 x 16 pixel blocks that hold light now or held it then are written,
// and changedRects() names them. Otherwise the whole frame is drawn (and named).

// A rectangle of target pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Renderer {
public:
    // threads: workers including the caller; 0 uses every core the process may run on. The
    // pool lives as long as the renderer; frames with little to draw use one thread.
    explicit Renderer(int threads = 0);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int threadCount() const;

    // Draws the whole frame and returns when it is complete. One render at a time per
    // renderer, and the simulation must not be stepped meanwhile. A target without pixels
    // or with a non-positive size is left alone.
    void render(const Simulation& simulation, const RenderTarget& target);

    // The parts of the target the last render wrote; the rest kept its pixels.
    const std::vector<PixelRect>& changedRects() const;

    // The next render writes the whole target.
    void invalidate();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace starbloom::particles
