#pragma once

#include "media/EncodeResult.h"

#include <QByteArray>
#include <QImage>

// One picture format's encoder. Implementations keep no state, so one instance may serve
// several threads at once.
class PictureEncoder {
public:
    virtual ~PictureEncoder() = default;

    // Encodes a non-null image of any QImage format into `out` (replaced, not appended).
    // `compressionFactor` lies in 0..1 (1 = best quality); formats without a quality
    // setting ignore it. `out` is left empty on failure.
    virtual EncodeResult encode(
        const QImage& image, float compressionFactor, QByteArray& out) const = 0;

protected:
    PictureEncoder() = default;
    PictureEncoder(const PictureEncoder&) = default;
    PictureEncoder& operator=(const PictureEncoder&) = default;
};
