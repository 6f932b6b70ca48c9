/*
 * Compresses a QImage to JPEG in memory with libturbojpeg. The size limit is checked first, then
 * the picture is flattened to four-byte pixels and handed to the library in one call. The output
 * array is cleared at the start and filled only on success.
 */
#include "media/JpegEncoder.h"

#include "media/PixelConversion.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct TjHandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

struct TjBufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// Largest side libjpeg accepts.
constexpr int kMaxSide = 65500;

} // namespace

// The lower clamp matters for tiny factors: 0.004 rounds to 0 and becomes 1, while 0.9 gives 90.
int JpegEncoder::qualityForFactor(float compressionFactor)
{
    const long quality = std::lround(compressionFactor * 100.0F);
    return static_cast<int>(std::clamp(quality, 1L, 100L));
}

EncodeResult JpegEncoder::encode(
    const QImage& image, float compressionFactor, QByteArray& out) const
{
    out.clear();
    if (image.width() > kMaxSide || image.height() > kMaxSide) {
        return EncodeResult::failure(QStringLiteral("JPEG cannot hold an image of %1 x %2")
                                         .arg(image.width())
                                         .arg(image.height()));
    }
    const QImage rgbx = flattenedOnBlack(image);
    if (rgbx.isNull()) {
        return EncodeResult::failure(QStringLiteral("JPEG encoding failed: out of memory"));
    }

    const std::unique_ptr<void, TjHandleDeleter> handle(tjInitCompress());
    if (!handle) {
        return EncodeResult::failure(QStringLiteral("JPEG encoder could not be created"));
    }
    const int subsampling = compressionFactor >= kFullChromaFactor ? TJSAMP_444 : TJSAMP_420;
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int status = tjCompress2(handle.get(), rgbx.constBits(), rgbx.width(),
        static_cast<int>(rgbx.bytesPerLine()), rgbx.height(), TJPF_RGBX, &jpeg, &jpegSize,
        subsampling, qualityForFactor(compressionFactor), 0);
    // The library allocates the buffer because jpeg went in as null. It is owned before the status
    // is looked at, so a failed call that left a buffer behind frees it too.
    const std::unique_ptr<unsigned char, TjBufferDeleter> owned(jpeg);
    if (status != 0) {
        return EncodeResult::failure(
            QStringLiteral("JPEG encoding failed: %1")
                .arg(QString::fromLocal8Bit(tjGetErrorStr2(handle.get()))));
    }
    // Makes a deep copy, since the library's buffer is freed on return.
    out = QByteArray(reinterpret_cast<const char*>(jpeg), static_cast<qsizetype>(jpegSize));
    return EncodeResult::success();
}
