#pragma once

#include "particles/Color.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace starbloom::particles {

// An immutable particle image, kept as premultiplied float RGBA so that the renderer samples
// it without conversions.
//
// Besides the image itself (level 0) it keeps pre-filtered copies for drawing it smaller:
// level L is the image blurred by a Gaussian and reduced by 2^L, with a margin for the blur.
// Drawn from the level whose texels are at most one pixel apart, bilinear samples keep the
// sprite's total light within a few per cent at every size and sub-pixel position, and a
// small sprite reads only a few texels. Every level holds the same total light (times 4^-L).
//
// Texels are stored with a border of transparent texels (one on the left and top, two on the
// right and bottom) so that bilinear sampling needs no bounds tests beyond a clamp of the
// coordinates.
class Sprite {
public:
    // Texels added on the left/top and on the right/bottom of every stored level.
    static constexpr int kPadBefore = 1;
    static constexpr int kPadAfter = 2;

    struct Level {
        int width = 0; // texels, without the border
        int height = 0;
        int paddedWidth = 0; // width + kPadBefore + kPadAfter
        // Image texels per texel of this level (2^L).
        float reduction = 1.0f;
        // Distance from the level's centre (its texels) beyond which samples are transparent.
        float supportRadius = 0.0f;
        std::vector<float> texels; // padded premultiplied RGBA, row after row
    };

    // From 8-bit RGBA bytes (R, G, B, A per texel, rows top to bottom), with straight or
    // premultiplied colour. strideBytes is the distance between rows, 0 for width * 4.
    // Returns null for a non-positive size or missing pixels.
    static std::shared_ptr<const Sprite> fromRgba8(
        int width, int height, const std::uint8_t* straightRgba, std::ptrdiff_t strideBytes = 0);
    static std::shared_ptr<const Sprite> fromPremultipliedRgba8(
        int width, int height, const std::uint8_t* rgba, std::ptrdiff_t strideBytes = 0);

    int width() const { return m_width; } // texels
    int height() const { return m_height; } // texels

    // Premultiplied texel (0..1 per channel); transparent outside the image.
    Color texel(int x, int y) const;

    // Level 0 (the image): padded premultiplied RGBA floats, paddedWidth() texels per row.
    const float* paddedTexels() const { return m_levels[0].texels.data(); }
    int paddedWidth() const { return m_levels[0].paddedWidth; }

    // Distance from the image centre (texels) beyond which bilinear samples are transparent.
    float supportRadius() const { return m_levels[0].supportRadius; }

    // Level 0 .. levelCount() - 1; the last is about one texel of image across.
    int levelCount() const { return static_cast<int>(m_levels.size()); }
    const Level& level(int index) const { return m_levels[static_cast<std::size_t>(index)]; }
    // The level to draw with when one pixel spans `texelsPerPixel` image texels: the
    // smallest whose texels are no farther apart than a pixel (level 0 when magnified).
    const Level& levelFor(float texelsPerPixel) const;

    // Sum of all premultiplied texels: what the sprite contributes when drawn as a point.
    const float* texelSum() const { return m_texelSum; }

    // Largest premultiplied alpha of any texel.
    float maxAlpha() const { return m_maxAlpha; }

private:
    Sprite(int width, int height, const std::uint8_t* rgba, std::ptrdiff_t strideBytes,
        bool premultiplied);
    void addReducedLevels();

    int m_width = 0;
    int m_height = 0;
    std::vector<Level> m_levels;
    float m_texelSum[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float m_maxAlpha = 0.0f;
};

} // namespace starbloom::particles
