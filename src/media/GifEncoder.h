#pragma once

#include "media/PictureEncoder.h"

// Single-frame, non-interlaced GIF through giflib. The 256-colour palette comes from
// libimagequant with full dithering so that gradients do not band. Fully transparent pixels
// get a transparent palette index; every other pixel is composited over black.
class GifEncoder final : public PictureEncoder {
public:
    EncodeResult encode(
        const QImage& image, float compressionFactor, QByteArray& out) const override;
};
