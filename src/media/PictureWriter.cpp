#include "media/PictureWriter.h"

#include "media/GifEncoder.h"
#include "media/Jpeg2000Encoder.h"
#include "media/JpegEncoder.h"
#include "media/QtImageEncoder.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

const PictureEncoder& encoderFor(PictureFormat format)
{
    static const QtImageEncoder bmp(QtImageEncoder::Kind::Bmp);
    static const GifEncoder gif;
    static const JpegEncoder jpeg;
    static const Jpeg2000Encoder jpeg2000;
    static const QtImageEncoder png(QtImageEncoder::Kind::Png);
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
    out.clear();
    if (image.isNull()) {
        return EncodeResult::failure(QStringLiteral("There is no picture to encode"));
    }
    if (std::isnan(compressionFactor)) {
        return EncodeResult::failure(QStringLiteral("The compression factor is not a number"));
    }
    return encoderFor(format).encode(image, std::clamp(compressionFactor, 0.0F, 1.0F), out);
}

namespace {

// Writes beside the target, then moves the file into place with a rename that never replaces
// (Qt's rename refuses an existing target and uses the kernel's no-replace rename).
EncodeResult writeKeepingExisting(const QByteArray& encoded, const QString& path)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        return EncodeResult::failure(
            QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    }
    if (file.write(encoded) != encoded.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        return EncodeResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    if (QFileInfo::exists(path) || !file.rename(path)) {
        return EncodeResult::failure(QStringLiteral("Cannot finish %1: a file of that name "
                                                    "exists or the folder refused it")
                                         .arg(path));
    }
    // The file now has its final name; the temporary file object must not remove it.
    file.setAutoRemove(false);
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
    if (existing == ExistingFile::Keep) {
        return writeKeepingExisting(encoded, path);
    }
    // QSaveFile writes beside the target and renames on commit; its destructor removes the
    // temporary file when anything before the rename failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return EncodeResult::failure(
            QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    }
    if (file.write(encoded) != encoded.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return EncodeResult::failure(QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    if (!file.commit()) {
        return EncodeResult::failure(
            QStringLiteral("Cannot finish %1: %2").arg(path, file.errorString()));
    }
    return EncodeResult::success();
}
