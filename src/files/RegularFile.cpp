#include "files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace RegularFile {

bool open(QFile& file, const QString& path, Links links)
{
    if (path.isEmpty()) {
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat before { };
    // Looked at before opening: opening some devices has effects of its own.
    const int looked = links == Links::Follow ? ::stat(name.constData(), &before)
                                              : ::lstat(name.constData(), &before);
    if (looked != 0 || !S_ISREG(before.st_mode)) {
        return false;
    }
    // O_NONBLOCK: the path may have been replaced by a pipe since the stat; O_NOFOLLOW: or by
    // a link.
    const int fd = ::open(name.constData(),
        O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        return false;
    }
    struct stat opened { };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> read(const QString& path, qint64 maxBytes, Links links)
{
    QFile file;
    if (!open(file, path, links) || file.size() > maxBytes) {
        return std::nullopt;
    }
    constexpr qint64 kPieceBytes = 64 * 1024;
    QByteArray data;
    data.reserve(static_cast<qsizetype>(std::min(file.size(), maxBytes)));
    // Read one byte past the limit so that a file growing behind our back is still refused.
    while (data.size() <= maxBytes) {
        const qint64 want = std::min(kPieceBytes, maxBytes + 1 - data.size());
        const QByteArray piece = file.read(want);
        if (piece.isEmpty()) {
            break;
        }
        data.append(piece);
    }
    if (file.error() != QFileDevice::NoError || data.size() > maxBytes) {
        return std::nullopt;
    }
    return data;
}

} // namespace RegularFile
