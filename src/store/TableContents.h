#pragma once

#include "store/SettingsSchema.h"

#include <QString>

#include <optional>
#include <vector>

class SqliteConnection;

// What a table file holds, looked at within bounds before anything reads or writes it.
struct TableContents {
    enum class Kind {
        // A real table named as ours with the columns ID, field and value (no others), no
        // trigger anywhere in the file, at most the table's known number of rows, every text
        // within SqliteConnection::kMaxTextBytes.
        Sound,
        // The file holds no schema object at all (an empty file, or what an interrupted
        // creation leaves).
        Empty,
        // The file holds other things but no object of the table's name (a foreign database).
        Absent,
        // Anything else: a view or virtual table of that name, a trigger, other columns, more
        // rows than known, texts over the bound, a damaged file, a statement past its deadline.
        Refused,
        // Another connection holds the lock.
        Locked,
    };

    struct Row {
        // Null when the column is NULL.
        std::optional<QString> field;
        std::optional<QString> value;
    };

    Kind kind = Kind::Refused;
    // The rows in ID order, when Sound.
    std::vector<Row> rows;
    // SQLite's message and extended result code for a Refused or Locked file, when SQLite gave
    // one.
    QString reason;
    int code = 0;

    // Looks at the table in the open connection.
    static TableContents inspect(const SqliteConnection& connection, SettingsTable table);

    // True when the rows are, in order, the first rows of the table as it is made (their field
    // names; values may be anything), and fewer than all: what an interrupted creation of
    // older versions left.
    bool isLeadingPart(SettingsTable table) const;
};
