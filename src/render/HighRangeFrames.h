#pragma once

#include "particles/Color.h"
#include "particles/Highlights.h"

#include <QString>

#include <string>

namespace starbloom::render {

// Writers of one high-range frame from its light (FrameLight.h), width * height pixels.
struct HighRangeFrame {
    const float* light = nullptr;
    int width = 0;
    int height = 0;
    bool transparent = false; // alpha from the light, as LightAlpha.h derives it
    particles::Color background { 0.0f, 0.0f, 0.0f, 1.0f };
    particles::Highlights highlights = particles::Highlights::Soft;
    // The picture the light was laid over (displayLight's backdrop), or null.
    const std::uint8_t* backdrop = nullptr;
};

// A 16-bit PNG: the light through the display curve (as the 8-bit frame, 257 times finer);
// transparent frames carry straight alpha a = max(r, g, b). false and a reason on failure.
bool writePng16(const HighRangeFrame& frame, const QString& path, std::string& error);

// An OpenEXR file of half floats, ZIP compressed: each channel the light decoded with the
// sRGB curve extended above 1 (linear light, light beyond white above 1.0, unclipped and
// unshaped), Rec.709 primaries and D65 white in the header's chromaticities. A transparent
// frame adds premultiplied alpha min(1, max(r, g, b)) of the display-encoded light, so laid
// over black it is the opaque frame's light again. false and a reason on failure.
bool writeExr(const HighRangeFrame& frame, const QString& path, std::string& error);

} // namespace starbloom::render
