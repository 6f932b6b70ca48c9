#include "media/PictureWriter.h"

#include "media/GifEncoder.h"
#include "media/Jpeg2000Encoder.h"
#include "media/JpegEncoder.h"
#include "media/PngEncoder.h"
#include "media/QtImageEncoder.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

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

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

EncodeResult systemFailure(const char* what, const QString& path, int error)
{
    return EncodeResult::failure(
        QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, systemReason(error)));
}

// A new file beside the target with a random suffix. Created with mode 0666 like any new
// file, so the umask (and a folder's default ACL) decide who may read it.
int createBeside(const QByteArray& target, QByteArray& name)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + '.';
        for (int i = 0; i < 6; ++i) {
            name += kLetters[QRandomGenerator::global()->bounded(
                static_cast<int>(sizeof kLetters) - 1)];
        }
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool writeWhole(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Moves the finished file into place without ever replacing one: the kernel's no-replace
// rename, or a hard link where the file system has no such rename.
int moveIntoPlace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (::link(from.constData(), to.constData()) != 0) {
        return errno;
    }
    ::unlink(from.constData());
    return 0;
}

// Writes beside the target, flushed to disk, then moves it into place; every failure removes
// the temporary file and carries the system's reason.
EncodeResult writeBeside(const QByteArray& encoded, const QString& path, ExistingFile existing)
{
    QByteArray target = QFile::encodeName(path);
    if (existing == ExistingFile::Replace) {
        // A link is written through, so the file it names is replaced and the link stays.
        if (const QFileInfo info(path); info.isSymLink() && !info.canonicalFilePath().isEmpty()) {
            target = QFile::encodeName(info.canonicalFilePath());
        }
    }
    QByteArray temp;
    const int fd = createBeside(target, temp);
    if (fd < 0) {
        return systemFailure("Cannot create", path, errno);
    }
    if (!writeWhole(fd, encoded) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.constData());
        return systemFailure("Cannot write", path, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return systemFailure("Cannot write", path, error);
    }
    const int error = existing == ExistingFile::Keep
        ? moveIntoPlace(temp, target)
        : (::rename(temp.constData(), target.constData()) == 0 ? 0 : errno);
    if (error != 0) {
        ::unlink(temp.constData());
        if (error == EEXIST) {
            return EncodeResult::failure(
                QStringLiteral("Cannot finish %1: a file of that name exists").arg(path));
        }
        return systemFailure("Cannot finish", path, error);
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
