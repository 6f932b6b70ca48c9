/*
 * Finds the pages that help requests lead to. An ordered list of paths is built from the
 * executable's folder and the standard data folders, the first that exists as a file becomes a
 * local file URL, and the home page takes over when none does. Nothing is cached, so each call
 * looks at the disk again.
 */
#include "app/HelpAddresses.h"

#include "starbloom_version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList HelpAddresses::userGuideCandidates(const QString& executableFolder)
{
    const QDir exe(executableFolder);
    QStringList candidates;
    candidates.append(exe.filePath(QString::fromLatin1(kGuideBesideExecutable)));
    // An installed program: <prefix>/bin beside <prefix>/share, wherever the prefix is.
    candidates.append(QDir::cleanPath(
        exe.filePath(QStringLiteral("../share/") + QLatin1String(kGuideInDataFolder))));
    for (const QString& data :
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        candidates.append(QDir(data).filePath(QString::fromLatin1(kGuideInDataFolder)));
    }
    // For an executable in /usr/bin the cleaned ../share path is
    // /usr/share/starbloom/help/index.html, which the data folders may yield again. The first copy
    // stays, so the search order holds.
    candidates.removeDuplicates();
    return candidates;
}

QString HelpAddresses::userGuideFile(const QString& executableFolder)
{
    for (const QString& candidate : userGuideCandidates(executableFolder)) {
        if (QFileInfo(candidate).isFile()) {
            return QFileInfo(candidate).absoluteFilePath();
        }
    }
    return {};
}

QUrl HelpAddresses::userGuideUrl()
{
    const QString file = userGuideFile(QCoreApplication::applicationDirPath());
    return file.isEmpty() ? supportUrl() : QUrl::fromLocalFile(file);
}

QUrl HelpAddresses::supportUrl()
{
    return QUrl(QStringLiteral(STARBLOOM_HOMEPAGE_URL));
}
