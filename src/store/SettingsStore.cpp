#include "store/SettingsStore.h"

#include "files/AtomicFile.h"
#include "store/SqliteConnection.h"
#include "store/TableContents.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct TableText {
    const char* create;
    const char* insert;
    const char* update;
};

// The statements as the tables have always been made; the CREATE text is kept in every file.
const TableText& tableText(SettingsTable table)
{
    static const std::array<TableText, kSettingsTableCount> texts { {
        { "CREATE TABLE IF NOT EXISTS Windows (ID INTEGER PRIMARY KEY AUTOINCREMENT, field text, "
          "value text)",
            "INSERT INTO Windows (field,value) values ('%1','%2')",
            "update Windows set value=? where field=?" },
        { "CREATE TABLE IF NOT EXISTS Preferences (ID INTEGER PRIMARY KEY AUTOINCREMENT,field "
          "text,value text)",
            "INSERT INTO Preferences (field,value) values ('%1', '%2')",
            "update Preferences set value=? where field=?" },
        { "CREATE TABLE IF NOT EXISTS General (ID INTEGER PRIMARY KEY AUTOINCREMENT,field "
          "text,value text)",
            "INSERT INTO General (field,value) values ('%1', '%2')",
            "update General set value=? where field=?" },
        { "CREATE TABLE IF NOT EXISTS Options (ID INTEGER PRIMARY KEY AUTOINCREMENT,field "
          "text,value text)",
            "INSERT INTO Options (field,value) values ('%1', '%2')",
            "update Options set value=? where field=?" },
    } };
    return texts[static_cast<std::size_t>(table)];
}

// Another connection held the lock for longer than the busy timeout.
bool isLocked(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void warnLockedRead(SettingsTable table, const QString& reason)
{
    qWarning("%s is locked by another program; its values were not read. '%s'",
        SettingsSchema::fileName(table), qUtf8Printable(reason));
}

void warnLockedStore(SettingsTable table, const QByteArray& field, const QString& reason)
{
    qWarning("%s is locked by another program; %s was not stored. '%s'",
        SettingsSchema::fileName(table), field.constData(), qUtf8Printable(reason));
}

QString errorText(const SqliteConnection& connection)
{
    return QString::fromUtf8(sqlite3_errmsg(connection.handle()));
}

} // namespace

SettingsStore::SettingsStore(QString appName)
    : m_appName(std::move(appName))
{
}

QString SettingsStore::dataFolder() const
{
    const QStringList locations
        = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    if (locations.isEmpty() || locations.first().isEmpty()) {
        return {};
    }
    return locations.first() + QLatin1Char('/') + m_appName;
}

QString SettingsStore::dataFilePath(const char* fileName) const
{
    const QString folder = dataFolder();
    if (folder.isEmpty()) {
        return {};
    }
    return folder + QLatin1Char('/') + QLatin1String(fileName);
}

QString SettingsStore::tablePath(SettingsTable table) const
{
    return dataFilePath(SettingsSchema::fileName(table));
}

QString SettingsStore::exportFolderPath() const
{
    return dataFilePath("Data3.data");
}

QString SettingsStore::pictureSettingsPath() const
{
    return dataFilePath("Data4.data");
}

QString SettingsStore::backgroundColorPath() const
{
    return dataFilePath("Data6.data");
}

bool SettingsStore::fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

void SettingsStore::createFolder(const QString& path)
{
    // The empty check also keeps QDir from warning about an empty name.
    if (path.isEmpty() || fileExists(path)) {
        return;
    }
    QDir().mkpath(path);
}

void SettingsStore::createDataFolder() const
{
    const QString folder = dataFolder();
    if (!fileExists(folder)) {
        createFolder(folder);
    }
}

void SettingsStore::removeLeftovers() const
{
    const QString folder = dataFolder();
    if (folder.isEmpty()) {
        return;
    }
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // Links are left alone: what they point to is not ours to judge.
        if (entry.isSymLink() || !entry.isFile()
            || !AtomicFile::isTemporaryName(entry.fileName())) {
            continue;
        }
        QFile::remove(entry.filePath());
    }
}

void SettingsStore::createMissingTables() const
{
    createTable(SettingsTable::Windows);
    createTable(SettingsTable::Preferences);
    createTable(SettingsTable::General);
    // Options is made on its first store; an existing one is looked after like the others (a
    // write-locked connection also rolls back what a killed store left in its journal).
    if (QFileInfo(tablePath(SettingsTable::Options)).isFile()) {
        createTable(SettingsTable::Options);
    }
}

void SettingsStore::createTable(SettingsTable table) const
{
    const QString path = tablePath(table);
    if (path.isEmpty()) {
        return;
    }
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        buildTable(table, AtomicFile::Existing::Keep);
        return;
    }
    // Links and anything but a regular file are left as they are.
    if (info.isSymLink() || !info.isFile()) {
        return;
    }
    const SqliteConnection connection(path, SqliteConnection::Mode::OpenExisting);
    if (!connection.isOpen()) {
        return;
    }
    const TableContents contents = TableContents::inspect(connection, table);
    if (contents.kind == TableContents::Kind::Empty) {
        // What an interrupted creation leaves: made anew.
        buildTable(table, AtomicFile::Existing::Replace);
    } else if (contents.isLeadingPart(table)) {
        appendMissingRows(connection, table, static_cast<int>(contents.rows.size()));
    }
    // Anything else, even a damaged file, is left as it is.
}

void SettingsStore::buildTable(SettingsTable table, AtomicFile::Existing existing) const
{
    const QString path = tablePath(table);
    QByteArray temporary;
    const int fd = AtomicFile::createTemporary(path, temporary);
    if (fd < 0) {
        return;
    }
    ::close(fd);
    bool built = false;
    {
        const SqliteConnection connection(
            QFile::decodeName(temporary), SqliteConnection::Mode::OpenExisting);
        built = connection.isOpen() && connection.exec("BEGIN IMMEDIATE")
            && connection.exec(tableText(table).create) && insertRows(connection, table, 0)
            && connection.exec("COMMIT");
    }
    // The journal is gone after a commit; after a failure it goes with the file.
    ::unlink((temporary + "-journal").constData());
    if (!built) {
        ::unlink(temporary.constData());
        return;
    }
    // A file that another instance put in place meanwhile stays (the move fails with EEXIST).
    AtomicFile::moveIntoPlace(temporary, path, existing);
}

bool SettingsStore::insertRows(const SqliteConnection& connection, SettingsTable table, int first)
{
    const QString insert = QString::fromLatin1(tableText(table).insert);
    const auto& rows = SettingsSchema::rows(table);
    for (std::size_t i = static_cast<std::size_t>(first); i < rows.size(); ++i) {
        // The names and defaults are the program's own texts, without quotes.
        if (!connection.exec(insert.arg(rows[i].field, rows[i].defaultValue).toUtf8())) {
            return false;
        }
    }
    return true;
}

void SettingsStore::appendMissingRows(
    const SqliteConnection& connection, SettingsTable table, int present)
{
    // All rows or none: a failure rolls the transaction back when the connection closes.
    if (connection.exec("BEGIN IMMEDIATE") && insertRows(connection, table, present)) {
        connection.exec("COMMIT");
    }
}

QStringList SettingsStore::read(SettingsTable table) const
{
    QStringList values = SettingsSchema::defaults(table);
    TableContents contents;
    {
        const SqliteConnection connection(tablePath(table), SqliteConnection::Mode::ReadOnly);
        if (!connection.isOpen()) {
            return values;
        }
        contents = TableContents::inspect(connection, table);
    }
    // A store killed half-way left its journal; only a writing connection may roll it back.
    if (contents.code == SQLITE_READONLY_ROLLBACK) {
        const SqliteConnection connection(tablePath(table), SqliteConnection::Mode::OpenExisting);
        contents = TableContents::inspect(connection, table);
    }
    if (contents.kind == TableContents::Kind::Locked) {
        warnLockedRead(table, contents.reason);
    }
    if (contents.kind != TableContents::Kind::Sound) {
        return values;
    }
    std::vector<bool> seen(static_cast<std::size_t>(values.size()), false);
    for (const TableContents::Row& row : contents.rows) {
        const int index = row.field ? SettingsSchema::indexOf(table, *row.field) : -1;
        // Unknown rows are ignored; of two rows with one name the first counts.
        if (index < 0 || seen[static_cast<std::size_t>(index)]) {
            continue;
        }
        seen[static_cast<std::size_t>(index)] = true;
        // A NULL value reads as the row's default.
        if (row.value) {
            values[index] = *row.value;
        }
    }
    return values;
}

void SettingsStore::store(SettingsTable table, int row, const QString& value) const
{
    if (row < 0 || row >= SettingsSchema::rowCount(table)) {
        return;
    }
    if (table == SettingsTable::Options) {
        createTable(table);
    }
    if (QFileInfo(tablePath(table)).isSymLink()) {
        return;
    }
    const SqliteConnection connection(tablePath(table), SqliteConnection::Mode::OpenExisting);
    if (!connection.isOpen()) {
        return;
    }
    const QByteArray valueText = value.toUtf8();
    const QByteArray fieldText = SettingsSchema::row(table, row).field.toUtf8();
    if (valueText.size() > SqliteConnection::kMaxTextBytes) {
        qWarning("%s is longer than %d bytes and was not stored.", fieldText.constData(),
            SqliteConnection::kMaxTextBytes);
        return;
    }
    // A file without the table goes on to the update, whose failure is reported below.
    const TableContents contents = TableContents::inspect(connection, table);
    switch (contents.kind) {
    case TableContents::Kind::Sound:
    case TableContents::Kind::Empty:
    case TableContents::Kind::Absent:
        break;
    case TableContents::Kind::Locked:
        warnLockedStore(table, fieldText, contents.reason);
        return;
    case TableContents::Kind::Refused:
        // A file SQLite cannot read fails as the update statement would have.
        if (!contents.reason.isEmpty()) {
            qWarning(
                "Error while creating update statement. '%s'", qUtf8Printable(contents.reason));
            return;
        }
        qWarning("%s holds no %s table of the known shape; %s was not stored.",
            SettingsSchema::fileName(table), SettingsSchema::tableName(table),
            fieldText.constData());
        return;
    }
    sqlite3_stmt* raw = nullptr;
    const int prepared
        = sqlite3_prepare_v2(connection.handle(), tableText(table).update, -1, &raw, nullptr);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(raw);
        if (isLocked(prepared)) {
            warnLockedStore(table, fieldText, errorText(connection));
        } else {
            qWarning(
                "Error while creating update statement. '%s'", sqlite3_errmsg(connection.handle()));
        }
        return;
    }
    const Statement statement(raw);
    sqlite3_bind_text(statement.get(), 1, valueText.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement.get(), 2, fieldText.constData(), -1, SQLITE_TRANSIENT);
    if (isLocked(sqlite3_step(statement.get()))) {
        warnLockedStore(table, fieldText, errorText(connection));
    }
}
