#include "media/LeftoverFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString hostTag()
{
    std::array<char, 256> name {};
    if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') {
        return QStringLiteral("localhost");
    }
    QString host = QString::fromLocal8Bit(name.data());
    for (QChar& c : host) {
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
            || c == QLatin1Char('_');
        if (!kept) {
            c = QLatin1Char('_');
        }
    }
    return host;
}

bool processRuns(qint64 pid)
{
    if (pid <= 0 || pid > 0x3fffffff) {
        return true; // not a process id: leave it alone
    }
    // EPERM: it runs under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// The "HOST.PID" inside `middle` ("HOST.PID.XXXXXX"), or false when the shape differs.
bool splitOwner(const QString& middle, QString& host, qint64& pid)
{
    const QStringList parts = middle.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[0].isEmpty() || parts[2].size() != 6) {
        return false;
    }
    bool ok = false;
    pid = parts[1].toLongLong(&ok);
    host = parts[0];
    return ok && !parts[1].startsWith(QLatin1Char('+')) && !parts[1].startsWith(QLatin1Char('-'));
}

// The owner part of a leftover name of this kind, or an empty string.
QString ownerPart(const QString& name, LeftoverKind kind)
{
    switch (kind) {
    case LeftoverKind::MoviePart: {
        const QString suffix = QLatin1String(kMoviePartSuffix);
        if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix)) {
            return {};
        }
        const QString stem = name.chopped(suffix.size());
        // ".NAME.HOST.PID.XXXXXX": the last three dot-separated parts.
        const qsizetype random = stem.lastIndexOf(QLatin1Char('.'));
        const qsizetype pid = random > 0 ? stem.lastIndexOf(QLatin1Char('.'), random - 1) : -1;
        const qsizetype host = pid > 0 ? stem.lastIndexOf(QLatin1Char('.'), pid - 1) : -1;
        // The movie's own name (after the leading dot) may not be empty.
        if (host <= 1) {
            return {};
        }
        return stem.mid(host + 1);
    }
    case LeftoverKind::RenderStaging: {
        const QString prefix = QLatin1String(kRenderStagingPrefix);
        return name.startsWith(prefix) ? name.mid(prefix.size()) : QString();
    }
    }
    return {};
}

} // namespace

QString leftoverOwnerTag()
{
    static const QString host = hostTag();
    return host + QLatin1Char('.') + QString::number(::getpid());
}

int removeLeftovers(const QString& folder, LeftoverKind kind)
{
    const QString thisHost = hostTag();
    const QDir dir(folder);
    int removed = 0;
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        QString host;
        qint64 pid = 0;
        if (!splitOwner(ownerPart(name, kind), host, pid) || host != thisHost || processRuns(pid)) {
            continue;
        }
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        if (info.isSymLink()) {
            continue;
        }
        bool gone = false;
        if (info.isDir()) {
            // Movie writers leave files only; only a renderer's staging folder goes whole.
            gone = kind == LeftoverKind::RenderStaging && QDir(path).removeRecursively();
        } else {
            gone = QFile::remove(path);
        }
        removed += gone ? 1 : 0;
    }
    return removed;
}
