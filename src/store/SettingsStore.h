#pragma once

#include <QString>
#include <QStringList>

// The data folder and its three key/value tables.
//
// The data folder is the first XDG data location (~/.local/share by default) plus the
// application's name. Three of its files are SQLite databases holding one table each
// (ID integer, field text, value text) with a fixed list of rows:
//   Windows     Data0.data  20 rows  Width0, Height0, Left0, Top0, ... Top4; all "0".
//               Entry 4*k + j is row j (width, height, left, top) of window k.
//   Preferences Data1.data  99 rows  Value00 ... Value98; entry n is row ValueNN. All "0"
//               except Value05 "14" and Value07 "2" (movie popups) and the emitter slider
//               positions Value10 ... Value23: 5, 5, 1, 400, 100, 250, 20, 130, 0, 80, 10,
//               18, 6, 100.
//   General     Data2.data  24 rows  Value01 ... Value24; all "0" ("1" on, "0" off).
//               Entry n is row Value(n+1).
// Rows are created together with their file and never added or removed afterwards; only
// their values change, one row at a time by name.
//
// Every table operation opens its file, does one thing and closes it again; a file locked by
// another program is waited for SqliteConnection::kBusyTimeoutMs, then the operation gives up
// with a warning in the log. Failures are absorbed: a missing, damaged or foreign file is
// never overwritten or recreated; reads then append fewer entries (or none) and updates
// change nothing. A NULL or missing value reads as the row's default. Usable without a
// QApplication.
class SettingsStore {
public:
    enum class Table { Windows, Preferences, General };

    // appName names the data folder ("Starbloom").
    explicit SettingsStore(QString appName);

    const QString& appName() const { return m_appName; }

    // Paths are computed afresh on every call, so a changed data location takes effect
    // at once. All are empty when the platform reports no data location.
    QString filePathA() const;
    QString filePath0() const;
    QString filePath1() const;
    QString filePath2() const;
    QString filePath3() const;
    QString filePath4() const;
    QString filePath6() const;
    QString filePath(Table table) const;

    // True when the path is not empty and a file or folder lies there.
    static bool fileExists(const QString& path);
    // Creates the folder with its missing parents if nothing lies at the path yet. The
    // outcome is ignored: callers find out through fileExists.
    static void createFolder(const QString& path);
    void createAppFolder() const;
    // Removes what an interrupted atomic write leaves in the data folder: regular files named
    // after a data file plus a dot and six letters or digits ("Data6.data.Ab12Cd"). The data
    // files themselves, SQLite's journals and everything else stay.
    void removeLeftovers() const;

    // Creates the table file with its default rows, only when the file does not exist.
    void openCreateDB0() const { openCreate(Table::Windows); }
    void openCreateDB1() const { openCreate(Table::Preferences); }
    void openCreateDB2() const { openCreate(Table::General); }
    void openCreate(Table table) const;

    // Appends the value column of the table, in row order, to the list. Callers that read
    // a table again empty the list first. On any failure the list keeps what it has.
    void populate(Table table, QStringList& list) const;

    // Sets the value of the row named field; both are bound as parameters, never spliced
    // into the statement. A field that names no row changes nothing. When the statement
    // cannot be prepared (no such table) a warning "Error while creating update statement.
    // '<SQLite's message>'" is logged and nothing is written.
    void saveData0(const QString& value, const QString& field) const
    {
        saveData(Table::Windows, value, field);
    }
    void saveData1(const QString& value, const QString& field) const
    {
        saveData(Table::Preferences, value, field);
    }
    void saveData2(const QString& value, const QString& field) const
    {
        saveData(Table::General, value, field);
    }
    void saveData(Table table, const QString& value, const QString& field) const;

    // Row count and row names of the tables as created (20, 99, 24).
    static int rowCount(Table table);
    // Name of the row at index ("Top1", "Value23"); empty outside the table.
    static QString fieldName(Table table, int index);
    // Default value of the row at index ("14" for Preferences entry 5); empty outside the
    // table.
    static QString defaultValue(Table table, int index);
    // list[index] when the list holds that entry, else the row's default. Lists read from
    // a damaged file may be short; every reader goes through here.
    static QString entry(const QStringList& list, Table table, int index);

private:
    QString dataFilePath(const char* fileName) const;

    QString m_appName;
};
