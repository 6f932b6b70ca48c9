#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace starbloom::particles {

// How light that adds up beyond what the screen can show is drawn.
//   Clip: each channel is cut at full intensity, so a bright overlap is a flat disc of pure
//         white with a hard edge (and a red burst turns white where it is dense).
//   Soft: a shoulder, as film or a good camera has (softHighlight below).
enum class Highlights { Clip, Soft };

// The soft shoulder, applied to the light a pixel gathered (premultiplied RGB, any size
// >= 0) before it is laid over what lies under it. The background is never shaped, so a
// pixel without light keeps it exactly, and a per-pixel base would too: base * (1 - alpha)
// + shaped light never exceeds full intensity, as shaped light is at most the light.
//
// Let m be the brightest channel of the light.
//  - Up to the knee (m <= kHighlightKnee) the light is left exactly as it is: faint and
//    ordinary light, and its hue, are drawn as with Clip, to the bit.
//  - Above it m is compressed: with t = (m - knee) / (1 - knee) in units of the room left
//    above the knee, the new peak is knee + (1 - knee) * t / sqrt(1 + t^2). That curve has
//    slope 1 at the knee (no visible crease) and reaches full intensity only as the light
//    grows without bound: light 1 shows at 0.91, 2 at 0.99, 4 at 0.999. All three channels
//    are scaled by the same factor, so hue and saturation are kept.
//  - Very bright light then bleeds into white, as overexposed film does: the scaled colour is
//    mixed towards grey of its new peak by u^2 / (1 + u^2), u = (m - knee) / kWhiteningLight:
//    1 % of the way at light 1, 16 % at 2, 37 % at 3, 91 % at 10. A red burst stays red
//    through its dense parts; only the fresh burst's core, where a thousand sparks overlap,
//    turns white, and pure white (255) needs light near 100 for a saturated colour.
// The knee and the whitening were chosen on rendered frames: a higher knee or a stiffer
// shoulder changed little, less whitening left fresh bursts duller than clipping (which
// turns every overlap white) by more than a tenth of the stage's average brightness.
// Only +, *, / and sqrt: the same bits on every machine.
inline constexpr float kHighlightKnee = 0.7f;
inline constexpr float kWhiteningLight = 3.0f;
// Multiplied by rather than divided by: cheaper, and as exact on every machine.
inline constexpr float kPerRoom = 1.0f / (1.0f - kHighlightKnee);
inline constexpr float kPerWhitening = 1.0f / kWhiteningLight;

// Shapes rgb in place; returns false (and leaves rgb alone) when it is below the knee.
inline bool softHighlight(float* rgb)
{
    const float m = std::max(rgb[0], std::max(rgb[1], rgb[2]));
    if (!(m > kHighlightKnee)) {
        return false;
    }
    if (!(m < 1.0e30f)) {
        rgb[0] = rgb[1] = rgb[2] = 1.0f; // beyond any real sum: white, as clipping would
        return true;
    }
    constexpr float room = 1.0f - kHighlightKnee;
    // Capped so that t * t stays finite.
    const float t = std::min((m - kHighlightKnee) * kPerRoom, 1.0e6f);
    const float peak = kHighlightKnee + room * (t / std::sqrt(1.0f + t * t));
    const float u = std::min((m - kHighlightKnee) * kPerWhitening, 1.0e6f);
    const float white = u * u / (1.0f + u * u);
    const float scale = peak / m;
    for (int c = 0; c < 3; ++c) {
        const float kept = rgb[c] * scale;
        rgb[c] = kept + (peak - kept) * white;
    }
    return true;
}

} // namespace starbloom::particles
