#pragma once

#include "particles/DrawItem.h"
#include "particles/RenderTarget.h"

#include <cstdint>
#include <vector>

namespace starbloom::particles {

// A float premultiplied-RGBA scratch image for one rectangle of the target (at most
// kMaxWidth pixels wide): particles are accumulated into it, then it is composited over the
// background into the target. Small enough to stay in cache; each row keeps a mask of the
// 8-pixel segments drawn into, and only those are converted and cleared.
class TileCanvas {
public:
    enum class Blend { Add, Over };

    static constexpr int kSegmentShift = 3; // 8-pixel segments
    static constexpr int kMaxWidth = 64 << kSegmentShift;

    // Starts a tile at (x, y) of size width x height, all transparent.
    void begin(int x, int y, int width, int height);
    // Draws the part of the item inside the tile.
    void draw(const DrawItem& item, Blend blend);
    // Writes the tile into the target: touched pixels composited over the background (or the
    // target's backdrop over it), the rest plain background (or backdrop). Unless `whole`, 8-pixel
    // segments neither drawn into now nor named in `stale` (bit s: segment s) are left as they are,
    // as they already show the plain background. Returns the segments drawn into, and leaves the
    // canvas transparent.
    std::uint64_t resolve(const RenderTarget& target, std::uint64_t stale, bool whole);

private:
    template <Blend B> void drawPoint(const DrawItem& item);
    template <Blend B> void drawRotated(const DrawItem& item);
    template <Blend B> void drawUpright(const DrawItem& item);
    template <Blend B> void drawStamp(const DrawItem& item);
    void touch(int row, int x0, int x1);

    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_pixels; // m_width * m_height * 4
    std::vector<std::uint64_t> m_touched; // per row, bit s: segment s was drawn into
    // One row of background pixels, rebuilt when the background changes.
    std::vector<std::uint8_t> m_backgroundRow;
    float m_background[4] = { -1.0f, -1.0f, -1.0f, -1.0f };
    PixelOrder m_backgroundOrder = PixelOrder::Rgba8888;
};

} // namespace starbloom::particles
