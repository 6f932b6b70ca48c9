#pragma once

#include "media/PictureEncoder.h"

// JPEG 2000 in a .jp2 file through OpenJPEG. Factor 1.0 is truly lossless (reversible 5/3
// wavelet, one layer without rate limit); lower factors use the irreversible 9/7 wavelet with
// a PSNR target that falls steadily with the factor. RGB; a lossless picture with some pixel
// not opaque gets an alpha channel too (colour then stored unpremultiplied), a lossy one is
// composited over black instead, since lossy alpha would make opaque pixels translucent.
class Jpeg2000Encoder final : public PictureEncoder {
public:
    EncodeResult encode(
        const QImage& image, float compressionFactor, QByteArray& out) const override;
};
