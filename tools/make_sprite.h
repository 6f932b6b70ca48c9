#pragma once

// The "tspark" particle sprite, computed: a white-hot core, a warm soft halo and a faint
// four-armed glint, on transparent texels. Straight (not premultiplied) RGBA bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace starbloom::tools {

constexpr int kSparkSize = 16;

// A thin arm of the glint along one axis, fading towards its tip.
inline double glintArm(double along, double across)
{
    return std::exp(-(across * across) / (0.07 * 0.07)) * std::max(0.0, 1.0 - std::abs(along));
}

inline std::vector<std::uint8_t> makeSparkPixels(int size = kSparkSize)
{
    const auto side = static_cast<std::size_t>(size);
    std::vector<std::uint8_t> rgba(side * side * 4);
    const double half = size * 0.5;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Texel centre relative to the image centre, in units of the half size.
            const double dx = (x + 0.5 - half) / half;
            const double dy = (y + 0.5 - half) / half;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double core = std::exp(-(r * r) / (0.22 * 0.22));
            const double halo = 0.55 * std::exp(-(r * r) / (0.5 * 0.5));
            const double arm = glintArm(dx, dy) + glintArm(dy, dx);
            // Fades to nothing before the edge so the corners stay empty.
            const double edge = std::clamp((1.0 - r) / 0.25, 0.0, 1.0);
            const double glint = 0.35 * arm * std::clamp((1.05 - r) / 0.2, 0.0, 1.0);
            const double alpha = std::clamp(core + halo * edge + glint, 0.0, 1.0);
            // White in the core, slightly warm further out.
            const double warm = 1.0 - core;
            const double red = 1.0;
            const double green = 1.0 - 0.06 * warm;
            const double blue = 1.0 - 0.18 * warm;
            const auto index = static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x);
            std::uint8_t* p = rgba.data() + index * 4;
            p[0] = static_cast<std::uint8_t>(std::lround(red * 255.0));
            p[1] = static_cast<std::uint8_t>(std::lround(green * 255.0));
            p[2] = static_cast<std::uint8_t>(std::lround(blue * 255.0));
            p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0));
        }
    }
    return rgba;
}

} // namespace starbloom::tools
