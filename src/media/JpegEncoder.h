#pragma once

#include "media/PictureEncoder.h"

// Baseline JPEG through libturbojpeg, composited over black. Quality is
// round(factor * 100) clamped to 1..100; chroma is kept at full resolution (4:4:4) from
// kFullChromaFactor up and halved both ways (4:2:0) below, which Qt's writer cannot choose.
class JpegEncoder final : public PictureEncoder {
public:
    static constexpr float kFullChromaFactor = 0.9F;

    EncodeResult encode(
        const QImage& image, float compressionFactor, QByteArray& out) const override;

    static int qualityForFactor(float compressionFactor);
};
