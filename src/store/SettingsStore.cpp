#include "store/SettingsStore.h"

#include "store/SqliteConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtGlobal>

#include <sqlite3.h>

#include <array>
#include <memory>
#include <utility>

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct TableText {
    const char* fileName;
    const char* create;
    const char* insert;
    const char* select;
    const char* update;
};

const TableText& tableText(SettingsStore::Table table)
{
    static const std::array<TableText, 3> texts { {
        { "Data0.data",
            "CREATE TABLE IF NOT EXISTS Windows (ID INTEGER PRIMARY KEY AUTOINCREMENT, field text, "
            "value text)",
            "INSERT INTO Windows (field,value) values ('%1','%2')", "Select * From Windows",
            "update Windows set value=? where field=?" },
        { "Data1.data",
            "CREATE TABLE IF NOT EXISTS Preferences (ID INTEGER PRIMARY KEY AUTOINCREMENT,field "
            "text,value text)",
            "INSERT INTO Preferences (field,value) values ('%1', '%2')",
            "Select * From Preferences", "update Preferences set value=? where field=?" },
        { "Data2.data",
            "CREATE TABLE IF NOT EXISTS General (ID INTEGER PRIMARY KEY AUTOINCREMENT,field "
            "text,value text)",
            "INSERT INTO General (field,value) values ('%1', '%2')", "Select * From General",
            "update General set value=? where field=?" },
    } };
    return texts[static_cast<std::size_t>(table)];
}

// Preferences rows whose default is not "0": the movie popups and the emitter sliders.
constexpr std::array<std::pair<int, const char*>, 16> kPreferenceDefaults { {
    { 5, "14" },
    { 7, "2" },
    { 10, "5" },
    { 11, "5" },
    { 12, "1" },
    { 13, "400" },
    { 14, "100" },
    { 15, "250" },
    { 16, "20" },
    { 17, "130" },
    { 18, "0" },
    { 19, "80" },
    { 20, "10" },
    { 21, "18" },
    { 22, "6" },
    { 23, "100" },
} };

// Another connection held the lock for longer than the busy timeout.
bool isLocked(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void warnLockedRead(SettingsStore::Table table, const SqliteConnection& connection)
{
    qWarning("%s is locked by another program; its values were not read. '%s'",
        tableText(table).fileName, sqlite3_errmsg(connection.handle()));
}

void warnLockedStore(
    SettingsStore::Table table, const QByteArray& field, const SqliteConnection& connection)
{
    qWarning("%s is locked by another program; %s was not stored. '%s'", tableText(table).fileName,
        field.constData(), sqlite3_errmsg(connection.handle()));
}

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

SettingsStore::SettingsStore(QString appName)
    : m_appName(std::move(appName))
{
}

QString SettingsStore::filePathA() const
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
    const QString folder = filePathA();
    if (folder.isEmpty()) {
        return {};
    }
    return folder + QLatin1Char('/') + QLatin1String(fileName);
}

QString SettingsStore::filePath0() const
{
    return dataFilePath("Data0.data");
}

QString SettingsStore::filePath1() const
{
    return dataFilePath("Data1.data");
}

QString SettingsStore::filePath2() const
{
    return dataFilePath("Data2.data");
}

QString SettingsStore::filePath3() const
{
    return dataFilePath("Data3.data");
}

QString SettingsStore::filePath4() const
{
    return dataFilePath("Data4.data");
}

QString SettingsStore::filePath6() const
{
    return dataFilePath("Data6.data");
}

QString SettingsStore::filePath(Table table) const
{
    return dataFilePath(tableText(table).fileName);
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

void SettingsStore::createAppFolder() const
{
    const QString folder = filePathA();
    if (!fileExists(folder)) {
        createFolder(folder);
    }
}

void SettingsStore::removeLeftovers() const
{
    const QString folder = filePathA();
    if (folder.isEmpty()) {
        return;
    }
    // QSaveFile's temporary name: the target's name, a dot and six random letters or digits.
    static const QRegularExpression kLeftover(
        QStringLiteral("^Data[0-9]\\.data\\.[A-Za-z0-9]{6}$"));
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // Links are left alone: what they point to is not ours to judge.
        if (entry.isSymLink() || !entry.isFile() || !kLeftover.match(entry.fileName()).hasMatch()) {
            continue;
        }
        QFile::remove(entry.filePath());
    }
}

void SettingsStore::openCreate(Table table) const
{
    const QString path = filePath(table);
    // The rows are created only together with the file: an existing file, even a damaged
    // one, is left as it is.
    if (path.isEmpty() || fileExists(path)) {
        return;
    }
    const SqliteConnection connection(path, SqliteConnection::Mode::OpenOrCreate);
    if (!connection.isOpen()) {
        return;
    }
    const TableText& text = tableText(table);
    connection.exec(text.create);
    const QString insert = QString::fromLatin1(text.insert);
    const int rows = rowCount(table);
    for (int index = 0; index < rows; ++index) {
        connection.exec(insert.arg(fieldName(table, index), defaultValue(table, index)).toUtf8());
    }
}

void SettingsStore::populate(Table table, QStringList& list) const
{
    const SqliteConnection connection(filePath(table), SqliteConnection::Mode::OpenExisting);
    if (!connection.isOpen()) {
        return;
    }
    sqlite3_stmt* raw = nullptr;
    const int prepared
        = sqlite3_prepare_v2(connection.handle(), tableText(table).select, -1, &raw, nullptr);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(raw);
        if (isLocked(prepared)) {
            warnLockedRead(table, connection);
        }
        return;
    }
    const Statement statement(raw);
    int row = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // Column 2 is value (0 ID, 1 field). A NULL or missing column reads as the row's
        // default so that later entries keep their positions and no slider drops to 0.
        const bool hasValue = sqlite3_column_count(statement.get()) > 2;
        const auto* text = hasValue
            ? reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 2))
            : nullptr;
        const int bytes = hasValue ? sqlite3_column_bytes(statement.get(), 2) : 0;
        list.append(text != nullptr ? QString::fromUtf8(text, bytes) : defaultValue(table, row));
        ++row;
    }
    if (isLocked(rc)) {
        warnLockedRead(table, connection);
    }
}

void SettingsStore::saveData(Table table, const QString& value, const QString& field) const
{
    const SqliteConnection connection(filePath(table), SqliteConnection::Mode::OpenExisting);
    if (!connection.isOpen()) {
        return;
    }
    const QByteArray valueText = value.toUtf8();
    const QByteArray fieldText = field.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const int prepared
        = sqlite3_prepare_v2(connection.handle(), tableText(table).update, -1, &raw, nullptr);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(raw);
        if (isLocked(prepared)) {
            warnLockedStore(table, fieldText, connection);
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
        warnLockedStore(table, fieldText, connection);
    }
}

int SettingsStore::rowCount(Table table)
{
    switch (table) {
    case Table::Windows:
        return 20;
    case Table::Preferences:
        return 99;
    case Table::General:
        return 24;
    }
    return 0;
}

QString SettingsStore::fieldName(Table table, int index)
{
    if (index < 0 || index >= rowCount(table)) {
        return {};
    }
    switch (table) {
    case Table::Windows: {
        static const std::array<const char*, 4> kinds { "Width", "Height", "Left", "Top" };
        return QLatin1String(kinds[static_cast<std::size_t>(index % 4)])
            + QString::number(index / 4);
    }
    case Table::Preferences:
        return QStringLiteral("Value") + twoDigits(index);
    case Table::General:
        return QStringLiteral("Value") + twoDigits(index + 1);
    }
    return {};
}

QString SettingsStore::defaultValue(Table table, int index)
{
    if (index < 0 || index >= rowCount(table)) {
        return {};
    }
    if (table == Table::Preferences) {
        for (const auto& [row, value] : kPreferenceDefaults) {
            if (row == index) {
                return QString::fromLatin1(value);
            }
        }
    }
    return QStringLiteral("0");
}

QString SettingsStore::entry(const QStringList& list, Table table, int index)
{
    if (index >= 0 && index < list.size()) {
        return list.at(index);
    }
    return defaultValue(table, index);
}
