/*
 * Finds a folder to offer when the wanted one is empty or gone. Defaults fall through from the
 * kind's own folder to Documents and then home, which is returned unchecked. The disk is asked on
 * each call, so a folder removed meanwhile is noticed.
 */
#include "prefs/UserFolders.h"

#include "store/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString UserFolders::defaultFor(Kind kind)
{
    const QStandardPaths::StandardLocation own
        = kind == Kind::Movies ? QStandardPaths::MoviesLocation : QStandardPaths::PicturesLocation;
    for (const QStandardPaths::StandardLocation location :
        { own, QStandardPaths::DocumentsLocation }) {
        // writableLocation() may name a folder that does not exist, or give an empty string;
        // isFolder() turns down both.
        if (const QString path = QStandardPaths::writableLocation(location); isFolder(path)) {
            return path;
        }
    }
    return QDir::homePath();
}

QString UserFolders::orStored(const QString& stored, Kind kind)
{
    if (stored.isEmpty() || stored == QLatin1String("0") || !SettingsStore::fileExists(stored)) {
        return defaultFor(kind);
    }
    return stored;
}

QString UserFolders::movieStart(const QString& exportFolder)
{
    return isFolder(exportFolder) ? exportFolder : defaultFor(Kind::Movies);
}

QString UserFolders::dialogStart(const QString& folder)
{
    return SettingsStore::fileExists(folder) ? folder : QDir::homePath();
}
