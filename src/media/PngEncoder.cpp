/*
 * Turns a QImage into PNG bytes in memory with libspng, one row at a time. Whether the picture is
 * opaque decides between RGB and RGBA, and that one choice sets the header's colour type, the row
 * length and the pixel layout, which must agree. A single status code runs through the libspng
 * calls, so the first failure skips the rest and becomes the error result.
 */
#include "media/PngEncoder.h"

#include "media/PixelConversion.h"

#include <spng.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kZlibLevel = 3;
constexpr int kMaxSide = 0x7FFFFFFF;

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

EncodeResult pngError(int code)
{
    return EncodeResult::failure(
        QStringLiteral("PNG encoding failed: %1").arg(QString::fromLatin1(spng_strerror(code))));
}

} // namespace

EncodeResult PngEncoder::encode(
    const QImage& image, float /*compressionFactor*/, QByteArray& out) const
{
    // Cleared first, so a failed call leaves no bytes of an earlier picture behind.
    out.clear();
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) {
        return EncodeResult::failure(QStringLiteral("PNG encoding failed: no picture"));
    }
    // Capture formats carry alpha even when every pixel is opaque; dropping it spares a
    // quarter of the data.
    const bool alpha = hasTranslucentPixels(image);
    // Opaque 32-bit captures are read as they are, row by row; anything else is converted.
    const bool direct = !alpha
        && (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            || image.format() == QImage::Format_ARGB32_Premultiplied);
    const QImage pixels = direct
        ? image
        : image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull()) {
        return EncodeResult::failure(QStringLiteral("PNG encoding failed: out of memory"));
    }
    const std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        return EncodeResult::failure(QStringLiteral("PNG encoding failed: out of memory"));
    }
    spng_ihdr header {};
    header.width = static_cast<std::uint32_t>(pixels.width());
    header.height = static_cast<std::uint32_t>(pixels.height());
    header.bit_depth = 8;
    header.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    // Makes libspng collect the file in its own buffer, which spng_get_png_buffer() hands over at
    // the end.
    int code = spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (code == 0) {
        code = spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, kZlibLevel);
    }
    if (code == 0) {
        code = spng_set_option(context.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_PAETH);
    }
    if (code == 0) {
        code = spng_set_ihdr(context.get(), &header);
    }
    // With the progressive flag this call only starts the image, hence the null pixels; the rows
    // follow through spng_encode_row(), and the finalize flag ends the file after the last one.
    if (code == 0) {
        // Row by row, as QImage rows may be padded.
        code = spng_encode_image(context.get(), nullptr, 0, SPNG_FMT_PNG,
            SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    }
    // Pixel bytes only, without QImage's padding: 5 RGB pixels give 15, though the stored row
    // takes 16.
    const auto rowBytes = static_cast<std::size_t>(pixels.width()) * (alpha ? 4 : 3);
    std::vector<unsigned char> row(direct ? rowBytes : 0);
    for (int y = 0; code == 0 && y < pixels.height(); ++y) {
        const uchar* line = pixels.constScanLine(y);
        if (direct) {
            // Premultiplied pixels can be read like straight ones here because all are opaque:
            // 0xFF102030 gives 10 20 30 either way.
            const auto* argb = reinterpret_cast<const QRgb*>(line);
            for (int x = 0; x < pixels.width(); ++x) {
                unsigned char* rgb = row.data() + static_cast<std::size_t>(x) * 3;
                rgb[0] = static_cast<unsigned char>(qRed(argb[x]));
                rgb[1] = static_cast<unsigned char>(qGreen(argb[x]));
                rgb[2] = static_cast<unsigned char>(qBlue(argb[x]));
            }
            line = row.data();
        }
        code = spng_encode_row(context.get(), line, rowBytes);
    }
    // SPNG_EOI is how libspng reports that the last row has been taken, so it counts as success.
    if (code != 0 && code != SPNG_EOI) {
        return pngError(code);
    }
    std::size_t length = 0;
    int error = 0;
    void* png = spng_get_png_buffer(context.get(), &length, &error);
    if (png == nullptr) {
        return pngError(error);
    }
    out = QByteArray(static_cast<const char*>(png), static_cast<qsizetype>(length));
    // The buffer came from malloc and belongs to the caller; QByteArray has made its own copy.
    std::free(png);
    return EncodeResult::success();
}
