/*
 * Carries new content to its final name in a fixed order: check the target, create a temporary
 * file in the same folder, write and fsync it, rename it, then fsync the folder. Renaming before
 * the first fsync could leave the final name on incomplete content after a crash. Failures travel
 * as errno values, copied before cleanup calls can overwrite them. A caller that fills a file from
 * createTemporary itself must flush it before moveIntoPlace.
 */
#include "files/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// Spelled out again in the pattern of isTemporaryName; the two must change together.
constexpr char kPrefix[] = ".starbloom-";
constexpr int kRandomLetters = 6;
// Tries before a folder full of our temporary names counts as a failure.
constexpr int kCreateTries = 64;

QString randomLetters()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString letters;
    for (int i = 0; i < kRandomLetters; ++i) {
        // sizeof counts the closing zero byte, so 63 - 1 = 62 characters remain and the index runs
        // from 0 to 61.
        letters.append(QLatin1Char(
            kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))]));
    }
    return letters;
}

Outcome failure(const char* what, const QString& path, int error)
{
    // Filling all three places in one arg call keeps a path that contains "%1" from being
    // substituted again.
    return Outcome { false, error,
        QStringLiteral("%1 %2: %3")
            .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(error))) };
}

bool writeWhole(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next round offers
        // the remaining 5904. Empty data skips the loop and succeeds.
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                // A zero return sets no errno, and the caller reports errno, so one is supplied.
                errno = EIO;
            }
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// The no-replace rename, or a hard link where the file system has no such rename.
int moveWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // These two errors mean the flag or the call is not supported; any other, EEXIST included, is
    // the real result.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // link also fails with EEXIST when the target exists, so the fallback keeps the no-replace
    // rule.
    if (::link(from.constData(), to.constData()) != 0) {
        return errno;
    }
    ::unlink(from.constData());
    return 0;
}

void syncFolderOf(const QByteArray& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    // A rename changes the folder, which needs its own flush. A failure here goes unreported,
    // since the file is already in place.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool isTemporaryName(const QString& fileName)
{
    // Matches ".starbloom-Data6.data-aB3xY9", with or without "-journal" after it.
    static const QRegularExpression kName(
        QStringLiteral("^\\.starbloom-.+-[A-Za-z0-9]{%1}(-journal)?$").arg(kRandomLetters));
    return kName.match(fileName).hasMatch();
}

int createTemporary(const QString& path, QByteArray& temporaryPath)
{
    const QFileInfo target(path);
    // The same folder means the same file system, which rename requires.
    const QString base = target.absolutePath() + QLatin1Char('/') + QLatin1String(kPrefix)
        + target.fileName() + QLatin1Char('-');
    for (int i = 0; i < kCreateTries; ++i) {
        temporaryPath = QFile::encodeName(base + randomLetters());
        const int fd = ::open(
            temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; other errors return at once with errno
        // intact.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

Outcome moveIntoPlace(const QByteArray& temporaryPath, const QString& path, Existing existing)
{
    const QByteArray target = QFile::encodeName(path);
    const int error = existing == Existing::Keep
        ? moveWithoutReplacing(temporaryPath, target)
        : (::rename(temporaryPath.constData(), target.constData()) == 0 ? 0 : errno);
    if (error != 0) {
        ::unlink(temporaryPath.constData());
        return failure("Cannot finish", path, error);
    }
    syncFolderOf(target);
    return Outcome { true, 0, {} };
}

Outcome write(const QString& path, const QByteArray& bytes, Existing existing)
{
    if (path.isEmpty()) {
        return failure("Cannot write", path, ENOENT);
    }
    struct stat info { };
    // lstat looks at a link itself, where stat would follow it and hide it from the check below.
    const bool exists = ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    if (exists && S_ISLNK(info.st_mode)) {
        return failure("Cannot write", path, ELOOP);
    }
    if (exists && !S_ISREG(info.st_mode)) {
        return failure("Cannot write", path, EISDIR);
    }
    QByteArray temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0) {
        return failure("Cannot create", path, errno);
    }
    // The new content keeps the old file's permissions.
    if (exists) {
        ::fchmod(fd, info.st_mode & 07777);
    }
    // The data must be on disk before the rename gives it the final name.
    if (!writeWhole(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return failure("Cannot write", path, error);
    }
    // close can still report a delayed write error, for instance on a network file system.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure("Cannot write", path, error);
    }
    // With Existing::Keep, an existing file is refused only by this move, so one that appeared
    // during the writing is kept too.
    return moveIntoPlace(temporary, path, existing);
}

} // namespace AtomicFile
