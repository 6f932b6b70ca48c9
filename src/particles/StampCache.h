#pragma once

#include "particles/Sprite.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace starbloom::particles {

// A sprite rasterised once at one size and angle onto the pixel grid, centred on a pixel
// corner: drawing it at any sub-pixel position is a bilinear shift by less than a pixel, which
// keeps its total light exactly (the weights of the four neighbours add up to 1).
struct Stamp {
    int width = 0; // pixels, without the border
    int height = 0;
    int paddedWidth = 0; // width + 2
    // The sprite's centre, in pixels from the top left (a pixel corner).
    int centreX = 0;
    int centreY = 0;
    // Premultiplied RGBA floats with a one-pixel transparent border all round, row after row.
    std::vector<float> texels;
    // Drawn, a stamp covers (width + 1) x (height + 1) target pixels; in its row r, only
    // columns [rowBegin[r], rowEnd[r]) can receive light.
    std::vector<std::int16_t> rowBegin;
    std::vector<std::int16_t> rowEnd;
};

// Stamps of the sprites drawn lately, by sprite, size step and angle step. Sizes are taken in
// steps of 2^(1/32) (2 %) and angles in steps of 1/256 turn; the renderer makes up the size
// step's light exactly in the tint, so neither step shows. Lookups may run on several threads
// at once while nothing is added; adding and sweeping are for one thread alone.
class StampCache {
public:
    static constexpr int kScaleStepsPerOctave = 32;
    static constexpr int kAngleSteps = 256;

    struct Key {
        const Sprite* sprite = nullptr;
        int scaleStep = 0; // drawn pixels per texel = 2^(scaleStep / kScaleStepsPerOctave)
        int angleStep = 0; // 0 .. kAngleSteps - 1
        friend bool operator==(const Key&, const Key&) = default;
    };

    static float scaleOf(int scaleStep);
    static int scaleStepOf(float pixelsPerTexel);
    static int angleStepOf(float angle);

    // The stamp for `key`, or null when it is not made yet.
    const Stamp* find(const Key& key) const;
    // The stamp for `key`, made now if missing; `sprite` is kept alive as long as the stamp.
    const Stamp* get(const Key& key, const std::shared_ptr<const Sprite>& sprite);
    // Ends a frame: stamps not used for a while are dropped once there are many.
    void endFrame();

private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::unique_ptr<Stamp> stamp;
        std::shared_ptr<const Sprite> sprite;
        mutable std::atomic<std::uint64_t> lastUsed { 0 }; // frame
    };

    std::unordered_map<Key, Entry, KeyHash> m_entries;
    std::uint64_t m_frame = 0;
};

// Rasterises `sprite` at `pixelsPerTexel` and `angle` (radians, counter-clockwise on screen),
// with the total light of the sprite at that size.
std::unique_ptr<Stamp> makeStamp(const Sprite& sprite, float pixelsPerTexel, float angle);

} // namespace starbloom::particles
