/*
 * Encodes one image as a GIF in memory, in three steps. binaryAlphaOnBlack() reduces alpha to on
 * or off, quantize() turns the pixels into palette indexes, and writeGif() sends palette and
 * indexes through giflib into the caller's byte array. Indexed carries the result of the second
 * step to the third. Each step reports failure through its return value, and encode() then leaves
 * the output empty.
 */
#include "media/GifEncoder.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <memory>
#include <vector>

namespace {

// GIF stores each side as a 16-bit number.
constexpr int kMaxSide = 65535;
// A pixel is a one-byte index, so a palette cannot be larger.
constexpr int kMaxColours = 256;
// libimagequant's 1 (slow, best) .. 10: 8 is about four times faster than the default 4 on a
// busy stage, with files a few per cent larger and no visible loss once dithered.
constexpr int kQuantizerSpeed = 8;
// Palette entries at least this transparent become the GIF's transparent index.
constexpr unsigned char kTransparentBelow = 128;

// These deleters let every early return below free what the C libraries allocated.
struct LiqAttrDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct LiqImageDeleter {
    void operator()(liq_image* image) const { liq_image_destroy(image); }
};
struct LiqResultDeleter {
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};
struct GifMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// giflib's write callback: UserData is the QByteArray given to EGifOpen(). Returning less than
// length would make giflib report a write error.
int appendToArray(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

EncodeResult gifError(int code)
{
    // Null for a code giflib does not know; the number is shown instead.
    const char* text = GifErrorString(code);
    return EncodeResult::failure(
        QStringLiteral("GIF encoding failed: %1")
            .arg(text != nullptr ? QString::fromLatin1(text) : QString::number(code)));
}

// GIF colour tables hold a power of two of entries, at least two.
int colourTableSize(unsigned int colours)
{
    // 5 colours need a table of 8, 256 fit exactly, and 0 or 1 still give 2.
    int size = 2;
    while (size < static_cast<int>(colours)) {
        size *= 2;
    }
    return size;
}

// Premultiplied RGBA with alpha reduced to 0 (fully transparent) or 255 (over black).
QImage binaryAlphaOnBlack(const QImage& image)
{
    QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (image.hasAlphaChannel()) {
        for (int y = 0; y < rgba.height(); ++y) {
            uchar* pixel = rgba.scanLine(y);
            for (int x = 0; x < rgba.width(); ++x, pixel += 4) {
                // Premultiplied channels already hold the colour as seen over black, so raising
                // alpha is all the compositing needed: half-transparent white (128, 128, 128, 128)
                // becomes opaque grey 128.
                if (pixel[3] != 0) {
                    pixel[3] = 255;
                }
            }
        }
    }
    return rgba;
}

struct Indexed {
    std::vector<unsigned char> pixels; // one palette index per pixel, rows without padding
    liq_palette palette {};
};

EncodeResult quantize(QImage& rgba, Indexed& indexed)
{
    const std::unique_ptr<liq_attr, LiqAttrDeleter> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), kMaxColours) != LIQ_OK
        || liq_set_speed(attr.get(), kQuantizerSpeed) != LIQ_OK) {
        return EncodeResult::failure(QStringLiteral("GIF palette could not be set up"));
    }
    const int width = rgba.width();
    const int height = rgba.height();
    std::vector<void*> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // These pointers lead straight into rgba, and libimagequant reads through them later, so
        // rgba must stay alive and unchanged until input is destroyed.
        rows[static_cast<size_t>(y)] = rgba.scanLine(y);
    }
    // libimagequant expects colours that are not premultiplied. With alpha only 0 or 255 both
    // forms agree, so no conversion is needed. The gamma of 0.0 selects the library's default.
    const std::unique_ptr<liq_image, LiqImageDeleter> input(
        liq_image_create_rgba_rows(attr.get(), rows.data(), width, height, 0.0));
    if (!input) {
        return EncodeResult::failure(QStringLiteral("GIF palette: image not accepted"));
    }
    liq_result* rawResult = nullptr;
    if (liq_image_quantize(input.get(), attr.get(), &rawResult) != LIQ_OK) {
        return EncodeResult::failure(QStringLiteral("GIF palette could not be computed"));
    }
    const std::unique_ptr<liq_result, LiqResultDeleter> result(rawResult);
    liq_set_dithering_level(result.get(), 1.0F);

    indexed.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (liq_write_remapped_image(
            result.get(), input.get(), indexed.pixels.data(), indexed.pixels.size())
        != LIQ_OK) {
        return EncodeResult::failure(QStringLiteral("GIF palette could not be applied"));
    }
    // The palette is valid only after remapping, which may refine it.
    indexed.palette = *liq_get_palette(result.get());
    return EncodeResult::success();
}

// A GIF image can have only one transparent index, so the entry with the lowest alpha wins, and
// the first of equals. Alphas of 255, 90 and 0 give index 2; if none is below the limit, the
// result is NO_TRANSPARENT_COLOR.
int transparentIndex(const liq_palette& palette)
{
    int index = NO_TRANSPARENT_COLOR;
    unsigned char lowest = kTransparentBelow;
    for (unsigned int i = 0; i < palette.count; ++i) {
        if (palette.entries[i].a < lowest) {
            lowest = palette.entries[i].a;
            index = static_cast<int>(i);
        }
    }
    return index;
}

EncodeResult writeGif(Indexed& indexed, int width, int height, QByteArray& out)
{
    const int tableSize = colourTableSize(indexed.palette.count);
    // giflib refuses a size that is not a power of two, hence the rounded tableSize. It copies the
    // map into the file structure, so this one stays ours to free.
    const std::unique_ptr<ColorMapObject, GifMapDeleter> map(GifMakeMapObject(tableSize, nullptr));
    if (!map) {
        return EncodeResult::failure(QStringLiteral("GIF encoding failed: out of memory"));
    }
    for (unsigned int i = 0; i < indexed.palette.count; ++i) {
        const liq_color& colour = indexed.palette.entries[i];
        map->Colors[i] = GifColorType { colour.r, colour.g, colour.b };
    }
    const int transparent = transparentIndex(indexed.palette);

    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendToArray, &error);
    if (gif == nullptr) {
        return gifError(error);
    }
    // EGifCloseFile frees `gif` whether or not it succeeds.
    const auto fail = [gif]() {
        // Read first, because closing frees the structure that holds the code.
        const int code = gif->Error;
        EGifCloseFile(gif, nullptr);
        return gifError(code);
    };
    // Transparency needs the GIF89a version. The version is written with the screen descriptor, so
    // it has to be chosen before that call.
    EGifSetGifVersion(gif, transparent != NO_TRANSPARENT_COLOR);
    if (EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) == GIF_ERROR) {
        return fail();
    }
    // The control block applies to the image that follows it, so it must come before the image
    // descriptor.
    if (transparent != NO_TRANSPARENT_COLOR) {
        GraphicsControlBlock control {};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = transparent;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension)
            == GIF_ERROR) {
            return fail();
        }
    }
    // Not interlaced, and without a colour map of its own: the image uses the global one from the
    // screen descriptor.
    if (EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR) {
        return fail();
    }
    for (int y = 0; y < height; ++y) {
        GifPixelType* row
            = indexed.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (EGifPutLine(gif, row, width) == GIF_ERROR) {
            return fail();
        }
    }
    // Writes the trailer. fail() cannot be used here, as gif is already freed; the code comes back
    // through error.
    if (EGifCloseFile(gif, &error) == GIF_ERROR) {
        return gifError(error);
    }
    return EncodeResult::success();
}

} // namespace

EncodeResult GifEncoder::encode(
    const QImage& image, float /*compressionFactor*/, QByteArray& out) const
{
    out.clear();
    if (image.width() > kMaxSide || image.height() > kMaxSide) {
        return EncodeResult::failure(QStringLiteral("GIF cannot hold an image of %1 x %2")
                                         .arg(image.width())
                                         .arg(image.height()));
    }
    QImage rgba = binaryAlphaOnBlack(image);
    if (rgba.isNull()) {
        return EncodeResult::failure(QStringLiteral("GIF encoding failed: out of memory"));
    }
    Indexed indexed;
    EncodeResult result = quantize(rgba, indexed);
    if (result.ok) {
        result = writeGif(indexed, rgba.width(), rgba.height(), out);
    }
    // The callback may have appended part of a file before the failure.
    if (!result.ok) {
        out.clear();
    }
    return result;
}
