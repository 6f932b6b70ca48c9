#include "particles/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace starbloom::particles {

namespace {
// Texels fainter than this never reach an 8-bit output level on their own.
constexpr float kVisibleAlpha = 1.0f / 1024.0f;
} // namespace

std::shared_ptr<const Sprite> Sprite::fromRgba8(
    int width, int height, const std::uint8_t* straightRgba, std::ptrdiff_t strideBytes)
{
    if (width <= 0 || height <= 0 || straightRgba == nullptr) {
        return nullptr;
    }
    return std::shared_ptr<const Sprite>(
        new Sprite(width, height, straightRgba, strideBytes, false));
}

std::shared_ptr<const Sprite> Sprite::fromPremultipliedRgba8(
    int width, int height, const std::uint8_t* rgba, std::ptrdiff_t strideBytes)
{
    if (width <= 0 || height <= 0 || rgba == nullptr) {
        return nullptr;
    }
    return std::shared_ptr<const Sprite>(new Sprite(width, height, rgba, strideBytes, true));
}

Sprite::Sprite(
    int width, int height, const std::uint8_t* rgba, std::ptrdiff_t strideBytes, bool premultiplied)
    : m_width(width)
    , m_height(height)
{
    const std::ptrdiff_t stride
        = strideBytes != 0 ? strideBytes : static_cast<std::ptrdiff_t>(width) * 4;
    const int pw = paddedWidth();
    const int ph = height + kPadBefore + kPadAfter;
    m_texels.assign(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4, 0.0f);
    const float cx = static_cast<float>(width) * 0.5f;
    const float cy = static_cast<float>(height) * 0.5f;
    float radius2 = 0.0f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* src = rgba + static_cast<std::ptrdiff_t>(y) * stride
                + static_cast<std::ptrdiff_t>(x) * 4;
            const float a = static_cast<float>(src[3]) / 255.0f;
            const float k = premultiplied ? 1.0f / 255.0f : a / 255.0f;
            float* dst = m_texels.data()
                + (static_cast<std::size_t>(y + kPadBefore) * static_cast<std::size_t>(pw)
                      + static_cast<std::size_t>(x + kPadBefore))
                    * 4;
            // Premultiplied input may be malformed (colour above alpha): clamp it.
            dst[0] = std::min(a, static_cast<float>(src[0]) * k);
            dst[1] = std::min(a, static_cast<float>(src[1]) * k);
            dst[2] = std::min(a, static_cast<float>(src[2]) * k);
            dst[3] = a;
            for (int c = 0; c < 4; ++c) {
                m_texelSum[c] += dst[c];
            }
            m_maxAlpha = std::max(m_maxAlpha, a);
            if (a > kVisibleAlpha) {
                // A texel's bilinear footprint reaches one texel beyond its centre.
                const float dx = std::abs(static_cast<float>(x) + 0.5f - cx) + 1.0f;
                const float dy = std::abs(static_cast<float>(y) + 0.5f - cy) + 1.0f;
                radius2 = std::max(radius2, dx * dx + dy * dy);
            }
        }
    }
    m_supportRadius = std::sqrt(radius2);
}

Color Sprite::texel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return Color { 0.0f, 0.0f, 0.0f, 0.0f };
    }
    const float* t = m_texels.data()
        + (static_cast<std::size_t>(y + kPadBefore) * static_cast<std::size_t>(paddedWidth())
              + static_cast<std::size_t>(x + kPadBefore))
            * 4;
    return Color { t[0], t[1], t[2], t[3] };
}

} // namespace starbloom::particles
