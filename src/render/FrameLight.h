#pragma once

#include "particles/Color.h"
#include "particles/Highlights.h"

#include <cstddef>
#include <cstdint>

namespace starbloom::render {

// A frame's light before the display curve, as the renderer hands it out
// (particles::RenderTarget::light): 4 floats per pixel, R, G, B display-encoded and laid over
// the background, above 1 where light adds up, and A the particles' coverage.

// The light through the display curve, as the renderer's own 8-bit pixels: the particles'
// light shaped (highlights), laid over the background, cut at 1; alpha 1. backdrop (may be
// null): the picture the light was laid over (particles::RenderTarget::backdrop, tightly
// packed), itself over the background.
void displayLight(const float* light, float* display, std::size_t pixelCount,
    particles::Color background, particles::Highlights highlights,
    const std::uint8_t* backdrop = nullptr);

// 8-bit RGBA (alpha 255) of display values, rounded as the renderer rounds.
void toRgba8(const float* display, std::uint8_t* rgba, std::size_t pixelCount);

// The sRGB curve decoded per channel and extended above 1 by the same formula, so light
// beyond white stays above 1 in linear light: 0 -> 0, 1 -> 1, 2 -> 5.2.
float decodeSrgb(float encoded);
float encodeSrgb(float linear);

} // namespace starbloom::render
