/*
 * Turns the renderer's float light into display values and these into bytes, and takes single
 * channels through the sRGB curve both ways. displayLight() works out what lies behind a pixel,
 * takes it out of the light, shapes the rest and puts it back. No state is kept between calls.
 */
#include "render/FrameLight.h"

#include <algorithm>
#include <cmath>

namespace starbloom::render {

void displayLight(const float* light, float* display, std::size_t pixelCount,
    particles::Color background, particles::Highlights highlights, const std::uint8_t* backdrop)
{
    // The background is premultiplied by its alpha, so a fully transparent one counts as black.
    const float alphaBg = std::clamp(background.a, 0.0f, 1.0f);
    const float bg[3] = { std::clamp(background.r, 0.0f, 1.0f) * alphaBg,
        std::clamp(background.g, 0.0f, 1.0f) * alphaBg,
        std::clamp(background.b, 0.0f, 1.0f) * alphaBg };
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const float* in = light + i * 4;
        float* out = display + i * 4;
        const float uncovered = 1.0f - in[3];
        float base[3] = { bg[0], bg[1], bg[2] };
        if (backdrop != nullptr) {
            const std::uint8_t* b = backdrop + i * 4;
            const float clear = 1.0f - static_cast<float>(b[3]) / 255.0f;
            for (int c = 0; c < 3; ++c) {
                // The backdrop's colour is added unscaled, as premultiplied; the background fills
                // only what its alpha leaves open.
                base[c] = static_cast<float>(b[c]) / 255.0f + bg[c] * clear;
            }
        }
        // The particles' own light, shaped before the background goes under it.
        float rgb[3];
        for (int c = 0; c < 3; ++c) {
            // Light 1.2 with coverage 0.75 over a base of 0.4 holds 0.1 of base, so the particles'
            // own light is 1.1.
            rgb[c] = std::max(0.0f, in[c] - base[c] * uncovered);
        }
        if (highlights == particles::Highlights::Soft) {
            particles::softHighlight(rgb);
        }
        for (int c = 0; c < 3; ++c) {
            out[c] = std::min(rgb[c] + base[c] * uncovered, 1.0f);
        }
        out[3] = 1.0f;
    }
}

void toRgba8(const float* display, std::uint8_t* rgba, std::size_t pixelCount)
{
    for (std::size_t i = 0; i < pixelCount * 4; ++i) {
        const float v = std::clamp(display[i], 0.0f, 1.0f);
        rgba[i] = static_cast<std::uint8_t>(static_cast<int>(v * 255.0f + 0.5f));
    }
}

float decodeSrgb(float encoded)
{
    if (encoded <= 0.04045f) {
        return encoded / 12.92f;
    }
    return std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float encodeSrgb(float linear)
{
    // Negative input takes this branch too, so pow() never gets a negative base.
    if (linear <= 0.0031308f) {
        return linear * 12.92f;
    }
    return 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

} // namespace starbloom::render
