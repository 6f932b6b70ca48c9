/*
 * Encodes a picture completely in memory and then hands the bytes to an atomic file write.
 * Encoding checks its input, picks the format's shared encoder and passes on that encoder's
 * result. Writing starts only after encoding has succeeded, so a failed encoding leaves a file
 * already at the path untouched.
 */
#include "media/PictureWriter.h"

#include "files/AtomicFile.h"
#include "media/GifEncoder.h"
#include "media/Jpeg2000Encoder.h"
#include "media/JpegEncoder.h"
#include "media/PngEncoder.h"
#include "media/QtImageEncoder.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// The encoders are built once, on the first call, and shared by all later calls from any thread;
// this relies on them keeping no state.
const PictureEncoder& encoderFor(PictureFormat format)
{
    static const QtImageEncoder bmp(QtImageEncoder::Kind::Bmp);
    static const GifEncoder gif;
    static const JpegEncoder jpeg;
    static const Jpeg2000Encoder jpeg2000;
    static const PngEncoder png;
    static const QtImageEncoder tiff(QtImageEncoder::Kind::Tiff);
    switch (format) {
    case PictureFormat::Bmp:
        return bmp;
    case PictureFormat::Gif:
        return gif;
    case PictureFormat::Jpeg:
        return jpeg;
    case PictureFormat::Jpeg2000:
        return jpeg2000;
    case PictureFormat::Png:
        return png;
    case PictureFormat::Tiff:
        return tiff;
    }
    return png;
}

} // namespace

EncodeResult encodePicture(
    const QImage& image, PictureFormat format, float compressionFactor, QByteArray& out)
{
    // Cleared before the checks, so the early failures also leave it empty.
    out.clear();
    if (image.isNull()) {
        return EncodeResult::failure(QStringLiteral("There is no picture to encode"));
    }
    // Comparisons with NaN are false, so std::clamp would let it through to the encoder.
    if (std::isnan(compressionFactor)) {
        return EncodeResult::failure(QStringLiteral("The compression factor is not a number"));
    }
    return encoderFor(format).encode(image, std::clamp(compressionFactor, 0.0F, 1.0F), out);
}

namespace {

EncodeResult writeBeside(const QByteArray& encoded, const QString& path, ExistingFile existing)
{
    // A link whose target does not exist has an empty canonical path; the target then stays the
    // link's own path.
    QString target = path;
    if (existing == ExistingFile::Replace) {
        // A link is written through, so the file it names is replaced and the link stays.
        if (const QFileInfo info(path); info.isSymLink() && !info.canonicalFilePath().isEmpty()) {
            target = info.canonicalFilePath();
        }
    }
    const AtomicFile::Outcome written = AtomicFile::write(target, encoded,
        existing == ExistingFile::Keep ? AtomicFile::Existing::Keep
                                       : AtomicFile::Existing::Replace);
    // Tested before the general failure so that the message names the path the caller gave.
    if (written.error == EEXIST) {
        return EncodeResult::failure(
            QStringLiteral("Cannot finish %1: a file of that name exists").arg(path));
    }
    if (!written.ok) {
        return EncodeResult::failure(written.message);
    }
    return EncodeResult::success();
}

} // namespace

EncodeResult writePicture(const QImage& image, const QString& path, PictureFormat format,
    float compressionFactor, ExistingFile existing)
{
    QByteArray encoded;
    const EncodeResult encodedResult = encodePicture(image, format, compressionFactor, encoded);
    if (!encodedResult.ok) {
        return encodedResult;
    }
    return writeBeside(encoded, path, existing);
}
