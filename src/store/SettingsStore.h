#pragma once

#include "files/AtomicFile.h"
#include "store/SettingsSchema.h"

#include <QString>
#include <QStringList>

class SqliteConnection;

// The data folder and its key/value tables (SettingsSchema.h says which rows they hold).
//
// The data folder is the first XDG data location (~/.local/share by default) plus the
// application's name. Windows, Preferences and General are created with their default rows at
// launch when their files are missing; Options on its first store. Rows are never removed
// afterwards; only their values change, one row at a time by name.
//
// Every table operation opens its file, does one thing and closes it again; a file locked by
// another program is waited for SqliteConnection::kBusyTimeoutMs, then the operation gives up
// with a warning in the log. Failures are absorbed: a damaged or foreign file is never
// overwritten or recreated; reads then give the defaults of the rows they cannot find and
// updates change nothing. Usable without a QApplication.
class SettingsStore {
public:
    // appName names the data folder ("Starbloom").
    explicit SettingsStore(QString appName);

    const QString& appName() const { return m_appName; }

    // Paths are computed afresh on every call, so a changed data location takes effect
    // at once. All are empty when the platform reports no data location.
    QString dataFolder() const;
    QString tablePath(SettingsTable table) const;
    // Data3.data, the export folder and its bookmark.
    QString exportFolderPath() const;
    // Data4.data, the picture dialog's choices.
    QString pictureSettingsPath() const;
    // Data6.data, the stage's background colour.
    QString backgroundColorPath() const;

    // True when the path is not empty and a file or folder lies there.
    static bool fileExists(const QString& path);
    // Creates the folder with its missing parents if nothing lies at the path yet. The
    // outcome is ignored: callers find out through fileExists.
    static void createFolder(const QString& path);
    void createDataFolder() const;
    // Removes what an interrupted write leaves in the data folder: regular files with the
    // names only the program gives its temporary files (AtomicFile). The data files, SQLite's
    // journals, links and everything else stay.
    void removeLeftovers() const;

    // createTable for Windows, Preferences and General, and for Options when its file exists.
    void createMissingTables() const;
    // Makes sure the table file holds all its rows:
    // - a missing file is built with the default rows in one transaction in a temporary file,
    //   which is then renamed into place (a file that appeared meanwhile stays);
    // - a file that holds nothing at all (an interrupted creation) is built anew the same way;
    // - a sound table holding, in order, a leading part of the rows gets the missing rows
    //   appended with their defaults, all in one transaction;
    // - anything else (a link, a foreign or damaged file, any other table) is left untouched.
    void createTable(SettingsTable table) const;

    // The values of every row of the table, in the table's row order (SettingsSchema), each
    // found by its field name wherever it lies in the file. Rows the file lacks, NULL values and
    // every row of a file that cannot be read give the rows' defaults; rows of unknown names are
    // ignored.
    QStringList read(SettingsTable table) const;

    // Sets the value of one row; both are bound as parameters, never spliced into the
    // statement. A row the file lacks changes nothing, as does a table file that is a link or
    // not of the known shape, and a value longer than SqliteConnection::kMaxTextBytes (both
    // with a warning in the log). When the statement cannot be prepared
    // (no such table) a warning "Error while creating update statement. '<SQLite's message>'"
    // is logged and nothing is written. The Options table is created first when its file is
    // missing.
    void store(SettingsTable table, int row, const QString& value) const;
    void store(Preference key, const QString& value) const
    {
        store(SettingsTable::Preferences, SettingsSchema::rowIndex(key), value);
    }
    void store(GeneralOption key, const QString& value) const
    {
        store(SettingsTable::General, SettingsSchema::rowIndex(key), value);
    }
    void store(Option key, const QString& value) const
    {
        store(SettingsTable::Options, SettingsSchema::rowIndex(key), value);
    }

private:
    QString dataFilePath(const char* fileName) const;
    void buildTable(SettingsTable table, AtomicFile::Existing existing) const;
    // Inserts the default rows from index first on; false at the first failure.
    static bool insertRows(const SqliteConnection& connection, SettingsTable table, int first);
    static void appendMissingRows(
        const SqliteConnection& connection, SettingsTable table, int present);

    QString m_appName;
};
