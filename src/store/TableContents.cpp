/*
 * Judges a settings file in up to three passes over one open connection: the schema list, the
 * table's columns, then its rows. A pass runs only when the one before found nothing to object to,
 * and the first problem ends the inspection with a kind that separates a lock from a refusal. Rows
 * are handed out only with the sound kind. SettingsStore takes its values from them, and asks
 * isLeadingPart before it appends missing rows.
 */
#include "store/TableContents.h"

#include "store/SqliteConnection.h"

#include <QByteArray>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <utility>

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// More schema objects than this is no file of ours.
constexpr int kMaxSchemaObjects = 16;

bool isLocked(int rc)
{
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, masks to 5,
    // SQLITE_BUSY.
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::optional<QString> columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return std::nullopt;
    }
    // The byte count is asked for after the text, since fetching the text may convert the value.
    // NULL stays distinct from an empty string, so read() can fall back to the default.
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// Must run before any other call on the connection, which could replace the error read here. The
// extended code lets read() recognise SQLITE_READONLY_ROLLBACK.
TableContents failure(const SqliteConnection& connection, int rc)
{
    TableContents contents;
    contents.kind = isLocked(rc) ? TableContents::Kind::Locked : TableContents::Kind::Refused;
    contents.reason = QString::fromUtf8(sqlite3_errmsg(connection.handle()));
    contents.code = sqlite3_extended_errcode(connection.handle());
    return contents;
}

// The reason stays empty, by which store() tells a wrong shape from an SQLite error.
TableContents refused()
{
    TableContents contents;
    contents.kind = TableContents::Kind::Refused;
    return contents;
}

} // namespace

TableContents TableContents::inspect(const SqliteConnection& connection, SettingsTable table)
{
    if (!connection.isOpen()) {
        return refused();
    }
    sqlite3* db = connection.handle();
    const QString name = QString::fromLatin1(SettingsSchema::tableName(table));

    // The schema: our table, SQLite's own sequence table and indices of our table only.
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT type, name, sql FROM sqlite_master LIMIT 17", -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return failure(connection, rc);
    }
    // Ties the literal in the query to the constant: 16 objects pass, a 17th is fetched only to be
    // refused below.
    static_assert(kMaxSchemaObjects + 1 == 17);
    bool found = false;
    int objects = 0;
    {
        const Statement schema(raw);
        while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
            ++objects;
            const QString type = columnText(schema.get(), 0).value_or(QString());
            const QString object = columnText(schema.get(), 1).value_or(QString());
            const QString sql = columnText(schema.get(), 2).value_or(QString());
            const bool ours = object.compare(name, Qt::CaseInsensitive) == 0;
            if (type == QLatin1String("trigger")) {
                return refused();
            }
            if (ours) {
                // A virtual table also has the type "table", but its text starts with "CREATE
                // VIRTUAL TABLE".
                if (type != QLatin1String("table")
                    || !sql.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) {
                    return refused();
                }
                found = true;
            }
        }
        if (rc != SQLITE_DONE) {
            return failure(connection, rc);
        }
    }
    if (objects > kMaxSchemaObjects) {
        return refused();
    }
    if (!found) {
        TableContents contents;
        // createTable() rebuilds an Empty file but leaves an Absent one alone, because it holds
        // other objects.
        contents.kind = objects == 0 ? Kind::Empty : Kind::Absent;
        return contents;
    }

    // Exactly the three columns, none hidden or generated.
    const QByteArray columnsSql
        = QByteArray("SELECT name, hidden FROM pragma_table_xinfo('") + name.toLatin1() + "')";
    rc = sqlite3_prepare_v2(db, columnsSql.constData(), -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return failure(connection, rc);
    }
    {
        const Statement columns(raw);
        static const char* const kColumns[] = { "ID", "field", "value" };
        int count = 0;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            const QString column = columnText(columns.get(), 0).value_or(QString());
            // The count is tested first, so a fourth column never indexes past kColumns.
            if (count >= 3
                || column.compare(QLatin1String(kColumns[count]), Qt::CaseInsensitive) != 0
                || sqlite3_column_int(columns.get(), 1) != 0) {
                return refused();
            }
            ++count;
        }
        if (rc != SQLITE_DONE) {
            return failure(connection, rc);
        }
        if (count != 3) {
            return refused();
        }
    }

    // The rows, one more than known at most to tell a table that holds too many.
    const int known = SettingsSchema::rowCount(table);
    const QByteArray rowsSql = QByteArray("SELECT field, value FROM ") + name.toLatin1()
        + " ORDER BY ID LIMIT " + QByteArray::number(known + 1);
    rc = sqlite3_prepare_v2(db, rowsSql.constData(), -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return failure(connection, rc);
    }
    TableContents contents;
    const Statement rows(raw);
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (static_cast<int>(contents.rows.size()) == known) {
            return refused();
        }
        // The connection lets rows reach 17408 bytes, so a value of 17000 gets this far and is
        // refused here.
        if (sqlite3_column_bytes(rows.get(), 0) > SqliteConnection::kMaxTextBytes
            || sqlite3_column_bytes(rows.get(), 1) > SqliteConnection::kMaxTextBytes) {
            return refused();
        }
        Row row { columnText(rows.get(), 0), columnText(rows.get(), 1) };
        contents.rows.push_back(std::move(row));
    }
    // An interrupted or failed scan drops the rows gathered so far.
    if (rc != SQLITE_DONE) {
        return failure(connection, rc);
    }
    contents.kind = Kind::Sound;
    return contents;
}

// Only names are compared, not values. With three known rows, a file holding the first two passes
// and gets the third; one holding the first and third fails at index 1, where appending would
// duplicate a row. A table without rows passes, a full one does not.
bool TableContents::isLeadingPart(SettingsTable table) const
{
    const auto& known = SettingsSchema::rows(table);
    if (kind != Kind::Sound || rows.size() >= known.size()) {
        return false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].field || *rows[i].field != known[i].field) {
            return false;
        }
    }
    return true;
}
