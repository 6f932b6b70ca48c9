#pragma once

#include <cstddef>
#include <cstdint>

namespace starbloom::render {

// Turns an additive render over black into a transparent frame that composites right.
//
// The fireworks are light: each pixel of the opaque render over black is the sum C of the
// particles' premultiplied colours, and the particles' own alphas say nothing about how much
// of a picture underneath the light should hide. A transparent frame is laid "over" a
// picture B as s * a + B * (1 - a), with straight colour s (0..1) and alpha a.
//
// - Over black that gives s * a, so giving back the opaque render needs s * a = C.
// - Straight colour cannot exceed 1, so a >= max(C.r, C.g, C.b).
// - Over B the result is C + B * (1 - a): the light added to the picture, minus a * B. The
//   smallest alpha allowed hides the least of the picture.
//
// So a = max(r, g, b) and s = C / a: over black the frame gives the opaque render back (to
// the rounding of 8 bits, within one level), where there is no light the frame is fully
// clear, a faint glow is nearly clear, and white light behaves like a screen blend over any
// picture, never darker than the picture in any channel. Alpha derived from the particles'
// coverage instead would make the faint edges of every spark nearly opaque and print dark
// halos around them on a bright picture. Strongly coloured light still dims the other
// channels of the picture under it (a single alpha cannot add red without covering green);
// for pure additive light, lay the opaque render with an "add" or "screen" blend instead.
//
// In place on RGBA8888 pixels (bytes R, G, B, A; the alpha byte is ignored on input).
void lightToStraightAlpha(std::uint8_t* rgba, std::size_t pixelCount);

// The opposite direction, for checks: a straight-alpha RGBA8888 frame composited over black,
// alpha set to 255.
void compositeOverBlack(std::uint8_t* rgba, std::size_t pixelCount);

} // namespace starbloom::render
