/*
 * Falls back to the Documents folder when a stored folder cannot be used, ruling out the empty
 * string and "0" before the disk is asked about the rest.
 */
#include "prefs/DocumentsFolder.h"

#include "store/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

QString DocumentsFolder::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString DocumentsFolder::orStored(const QString& stored)
{
    if (stored.isEmpty() || stored == QLatin1String("0") || !SettingsStore::fileExists(stored)) {
        return path();
    }
    return stored;
}

QString DocumentsFolder::dialogStart(const QString& folder)
{
    return SettingsStore::fileExists(folder) ? folder : QDir::homePath();
}
