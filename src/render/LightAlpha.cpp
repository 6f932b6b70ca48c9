/*
 * Works through RGBA8888 pixels one by one in integer arithmetic, rounding to nearest, to go from
 * light over black to straight alpha and back.
 */
#include "render/LightAlpha.h"

#include <algorithm>

namespace starbloom::render {

void lightToStraightAlpha(std::uint8_t* rgba, std::size_t pixelCount)
{
    for (std::size_t i = 0; i < pixelCount; ++i) {
        std::uint8_t* p = rgba + i * 4;
        const unsigned a = std::max({ p[0], p[1], p[2] });
        if (a == 0) {
            p[0] = p[1] = p[2] = p[3] = 0;
            continue;
        }
        // Adding a / 2 rounds to nearest: (100, 50, 0) has a = 100 and becomes (255, 128, 0). No
        // channel exceeds a, so the result fits a byte.
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<std::uint8_t>((p[c] * 255u + a / 2) / a);
        }
        p[3] = static_cast<std::uint8_t>(a);
    }
}

void compositeOverBlack(std::uint8_t* rgba, std::size_t pixelCount)
{
    for (std::size_t i = 0; i < pixelCount; ++i) {
        std::uint8_t* p = rgba + i * 4;
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<std::uint8_t>((p[c] * a + 127u) / 255u);
        }
        p[3] = 255;
    }
}

} // namespace starbloom::render
