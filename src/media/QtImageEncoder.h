#pragma once

#include "media/PictureEncoder.h"

// BMP and TIFF through Qt's own image writers (TIFF needs the qtiff plugin).
class QtImageEncoder final : public PictureEncoder {
public:
    enum class Kind {
        Bmp, // 24-bit, composited over black
        Tiff, // LZW compressed, alpha kept
    };

    explicit QtImageEncoder(Kind kind);

    EncodeResult encode(
        const QImage& image, float compressionFactor, QByteArray& out) const override;

private:
    Kind m_kind;
};
