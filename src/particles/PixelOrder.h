#pragma once

namespace starbloom::particles {

// Byte order of one 32-bit pixel in memory.
enum class PixelOrder {
    Rgba8888, // bytes R, G, B, A
    Bgra8888, // bytes B, G, R, A: QImage::Format_ARGB32 / RGB32 on little-endian machines
};

} // namespace starbloom::particles
