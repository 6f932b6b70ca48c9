/*
 * Compresses a QImage into an in-memory .jp2 file with OpenJPEG. Pixels go from the QImage into
 * one integer plane per component, then through the codec into a byte array that the stream
 * callbacks grow and patch. The callbacks share one MemoryFile, which only borrows the array, and
 * the error handler writes into a string the codec only borrows, so both targets must outlive the
 * stream and the codec. The caller's array is filled only after the whole compression succeeded
 * and is empty on every failure.
 */
#include "media/Jpeg2000Encoder.h"

#include "media/PixelConversion.h"

#include <QThread>

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// These deleters release the OpenJPEG objects on each of the early returns in encode(), so an
// error path needs no cleanup of its own.
struct OpjCodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct OpjImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
struct OpjStreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};

// OpenJPEG's default number of wavelet resolutions; small images get fewer.
constexpr int kMaxResolutions = 6;
// Lossy quality: factor 0 aims at 20 dB, 0.5 at 37.5 dB, 0.95 at 53 dB.
constexpr float kMinPsnrDb = 20.0F;
constexpr float kPsnrSpanDb = 35.0F;
// Below this many pixels starting worker threads costs more than it saves.
constexpr qint64 kThreadedPixels = 256 * 256;

// A growable in-memory file: the JP2 writer seeks back to patch box lengths.
struct MemoryFile {
    QByteArray* data = nullptr;
    // Offset of the next write. It may lie before the end after a seek back, but never beyond it,
    // since the callbacks extend the array first.
    qint64 position = 0;
};

// Overwrites in place where the range already exists and grows the array only for the part past
// its end. With 100 bytes stored and the position at 40, writing 4 bytes changes bytes 40 to 43
// and the size stays 100.
OPJ_SIZE_T writeMemory(void* buffer, OPJ_SIZE_T length, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const qint64 end = file->position + static_cast<qint64>(length);
    if (end > file->data->size()) {
        file->data->resize(end);
    }
    std::memcpy(file->data->data() + file->position, buffer, length);
    file->position = end;
    return length;
}

// Moves relative to the current position. A skip past the end fills the gap with zeros, so a later
// write starts inside the array; a target before the start is refused with -1 and leaves the
// position alone.
OPJ_OFF_T skipMemory(OPJ_OFF_T offset, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const qint64 target = file->position + offset;
    if (target < 0) {
        return -1;
    }
    if (target > file->data->size()) {
        file->data->append(target - file->data->size(), '\0');
    }
    file->position = target;
    return offset;
}

// Unlike skipMemory, the offset counts from the start of the file.
OPJ_BOOL seekMemory(OPJ_OFF_T offset, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    if (offset < 0) {
        return OPJ_FALSE;
    }
    if (offset > file->data->size()) {
        file->data->append(offset - file->data->size(), '\0');
    }
    file->position = offset;
    return OPJ_TRUE;
}

// Keeps the first message only, so later ones do not replace the one encode() puts into its
// failure text.
void recordError(const char* message, void* user)
{
    auto* reason = static_cast<QString*>(user);
    if (reason->isEmpty()) {
        *reason = QString::fromLocal8Bit(message).trimmed();
    }
}

void ignoreMessage(const char* /*message*/, void* /*user*/)
{
}

// Each further resolution halves the picture, so the count drops until the shorter side still has
// at least one pixel at the lowest one. A side of 20 gives 5 (20 >> 5 is 0, 20 >> 4 is 1), a side
// of 32 keeps all 6, and a side of 1 gives 1.
int resolutionsFor(int width, int height)
{
    const int side = std::min(width, height);
    int resolutions = kMaxResolutions;
    while (resolutions > 1 && (side >> (resolutions - 1)) == 0) {
        --resolutions;
    }
    return resolutions;
}

// Copies the pixels into one plane per component (R, G, B and, if wanted, A).
std::unique_ptr<opj_image_t, OpjImageDeleter> makeOpjImage(const QImage& image, bool withAlpha)
{
    // The copy loop below steps four bytes per pixel and takes R, G, B and A in that order, so
    // both branches have to deliver that layout.
    const QImage rgba
        = withAlpha ? image.convertToFormat(QImage::Format_RGBA8888) : flattenedOnBlack(image);
    if (rgba.isNull()) {
        return nullptr;
    }
    const auto width = static_cast<OPJ_UINT32>(rgba.width());
    const auto height = static_cast<OPJ_UINT32>(rgba.height());
    const OPJ_UINT32 components = withAlpha ? 4 : 3;
    opj_image_cmptparm_t parameters[4] {};
    for (OPJ_UINT32 c = 0; c < components; ++c) {
        // No subsampling: every component has a sample for each pixel, as unsigned 8-bit values.
        parameters[c].dx = 1;
        parameters[c].dy = 1;
        parameters[c].w = width;
        parameters[c].h = height;
        parameters[c].prec = 8;
        parameters[c].sgnd = 0;
    }
    std::unique_ptr<opj_image_t, OpjImageDeleter> opjImage(
        opj_image_create(components, parameters, OPJ_CLRSPC_SRGB));
    if (!opjImage) {
        return nullptr;
    }
    opjImage->x0 = 0;
    opjImage->y0 = 0;
    opjImage->x1 = width;
    opjImage->y1 = height;
    if (withAlpha) {
        // Marks the fourth component as opacity; otherwise a reader would have no sign that it is
        // not another colour.
        opjImage->comps[3].alpha = 1;
    }
    for (OPJ_UINT32 y = 0; y < height; ++y) {
        const uchar* pixel = rgba.constScanLine(static_cast<int>(y));
        const size_t rowStart = static_cast<size_t>(y) * width;
        for (OPJ_UINT32 x = 0; x < width; ++x, pixel += 4) {
            for (OPJ_UINT32 c = 0; c < components; ++c) {
                // The planes are packed without row padding, while the QImage row is looked up
                // afresh for each line. At width 100, pixel 5 of row 2 lands at index 205.
                opjImage->comps[c].data[rowStart + x] = pixel[c];
            }
        }
    }
    return opjImage;
}

void setQuality(opj_cparameters_t& parameters, float factor)
{
    parameters.tcp_numlayers = 1;
    if (factor >= 1.0F) {
        parameters.irreversible = 0;
        parameters.cp_disto_alloc = 1;
        // To OpenJPEG a rate of 0 means no rate limit, so the single layer holds all the data and
        // the reversible wavelet can restore the exact pixels.
        parameters.tcp_rates[0] = 0.0F;
        return;
    }
    // A PSNR target rather than a compression ratio: a ratio saturates on images that
    // compress well anyway, so several factors would give the same file.
    parameters.irreversible = 1;
    parameters.cp_fixed_quality = 1;
    parameters.tcp_distoratio[0] = kMinPsnrDb + kPsnrSpanDb * factor;
}

} // namespace

EncodeResult Jpeg2000Encoder::encode(
    const QImage& image, float compressionFactor, QByteArray& out) const
{
    out.clear();
    // Lossy alpha rings around transparent areas and leaves opaque pixels translucent, so only
    // lossless pictures keep it.
    const bool withAlpha = compressionFactor >= 1.0F && hasTranslucentPixels(image);
    const auto opjImage = makeOpjImage(image, withAlpha);
    if (!opjImage) {
        return EncodeResult::failure(QStringLiteral("JPEG 2000 encoding failed: out of memory"));
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    setQuality(parameters, compressionFactor);
    // The colour transform works on the first three components, which makeOpjImage() always
    // supplies; alpha is coded apart from it.
    parameters.tcp_mct = 1;
    parameters.numresolution = resolutionsFor(image.width(), image.height());

    QString reason;
    const std::unique_ptr<opj_codec_t, OpjCodecDeleter> codec(opj_create_compress(OPJ_CODEC_JP2));
    if (!codec) {
        return EncodeResult::failure(QStringLiteral("JPEG 2000 encoder could not be created"));
    }
    // Installed before the setup call, so that a rejection there already has its reason recorded.
    opj_set_error_handler(codec.get(), recordError, &reason);
    opj_set_warning_handler(codec.get(), ignoreMessage, nullptr);
    opj_set_info_handler(codec.get(), ignoreMessage, nullptr);
    if (!opj_setup_encoder(codec.get(), &parameters, opjImage.get())) {
        return EncodeResult::failure(
            QStringLiteral("JPEG 2000 encoder rejected the image: %1").arg(reason));
    }
    // Code-blocks are encoded in parallel; the output does not depend on the thread count.
    if (qint64 { image.width() } * image.height() >= kThreadedPixels && opj_has_thread_support()) {
        opj_codec_set_threads(codec.get(), std::max(1, QThread::idealThreadCount()));
    }

    QByteArray encoded;
    MemoryFile file { &encoded, 0 };
    const std::unique_ptr<opj_stream_t, OpjStreamDeleter> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    if (!stream) {
        return EncodeResult::failure(QStringLiteral("JPEG 2000 encoding failed: out of memory"));
    }
    // No free function is passed, because the MemoryFile lives on this stack frame and the stream
    // must not release it.
    opj_stream_set_user_data(stream.get(), &file, nullptr);
    opj_stream_set_write_function(stream.get(), writeMemory);
    opj_stream_set_skip_function(stream.get(), skipMemory);
    opj_stream_set_seek_function(stream.get(), seekMemory);

    // The three calls must run in this order, and the first failure stops the chain.
    const bool encodedOk = opj_start_compress(codec.get(), opjImage.get(), stream.get())
        && opj_encode(codec.get(), stream.get()) && opj_end_compress(codec.get(), stream.get());
    if (!encodedOk) {
        return EncodeResult::failure(
            QStringLiteral("JPEG 2000 encoding failed: %1")
                .arg(reason.isEmpty() ? QStringLiteral("unknown error") : reason));
    }
    out = std::move(encoded);
    return EncodeResult::success();
}
