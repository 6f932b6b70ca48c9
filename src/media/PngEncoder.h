#pragma once

#include "media/PictureEncoder.h"

// Lossless, non-interlaced 8-bit PNG through libspng: RGB when every pixel is opaque, RGBA
// (straight alpha) otherwise. zlib level 3 with the Paeth filter on every row: on a busy
// stage as small as Qt's writer at its default and about half its time (bench_media).
class PngEncoder final : public PictureEncoder {
public:
    EncodeResult encode(
        const QImage& image, float compressionFactor, QByteArray& out) const override;
};
