#pragma once

#include "particles/Color.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace starbloom::particles {

// An immutable particle image, kept as premultiplied float RGBA so that the renderer samples
// it without conversions. The texels are stored with a border of transparent texels (one on
// the left and top, two on the right and bottom) so that bilinear sampling needs no bounds
// tests beyond a clamp of the coordinates.
class Sprite {
public:
    // Texels added on the left/top and on the right/bottom of the stored image.
    static constexpr int kPadBefore = 1;
    static constexpr int kPadAfter = 2;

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

    // Padded premultiplied RGBA floats, row after row, paddedWidth() texels per row.
    const float* paddedTexels() const { return m_texels.data(); }
    int paddedWidth() const { return m_width + kPadBefore + kPadAfter; }

    // Distance from the image centre (texels) beyond which bilinear samples are transparent.
    float supportRadius() const { return m_supportRadius; }

    // Sum of all premultiplied texels: what the sprite contributes when drawn as a point.
    const float* texelSum() const { return m_texelSum; }

    // Largest premultiplied alpha of any texel.
    float maxAlpha() const { return m_maxAlpha; }

private:
    Sprite(int width, int height, const std::uint8_t* rgba, std::ptrdiff_t strideBytes,
        bool premultiplied);

    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_texels;
    float m_supportRadius = 0.0f;
    float m_texelSum[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float m_maxAlpha = 0.0f;
};

} // namespace starbloom::particles
