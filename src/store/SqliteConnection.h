#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

struct sqlite3;

// One SQLite handle, open for the length of a single store operation and closed on
// destruction. The handle is closed even when the open failed, as SQLite requires.
//
// Every connection is bounded, since a table file may come from anywhere: a symbolic link is
// not opened (the folder may be one), texts, rows and statements longer than kMaxRowBytes fail with
// SQLITE_TOOBIG, every statement is interrupted once the connection is kDeadlineMs old, views and
// triggers never run, and the schema is not trusted to call functions with side effects.
class SqliteConnection {
public:
    // How long a statement waits for a lock that another process holds on the file before it
    // gives up with SQLITE_BUSY. Short: the stores run on the GUI thread.
    static constexpr int kBusyTimeoutMs = 500;
    // Longest value the store reads or writes: a folder path is at most 4 KiB.
    static constexpr int kMaxTextBytes = 16 * 1024;
    // Longest row, text or statement SQLite handles on the connection: one value of the
    // longest length with room for its row's name.
    static constexpr int kMaxRowBytes = kMaxTextBytes + 1024;
    // What one operation may take in all, waiting for a lock included; a table of a hundred
    // short rows is read in well under a millisecond.
    static constexpr int kDeadlineMs = 2000;

    enum class Mode {
        // Reading only; a missing file stays missing.
        ReadOnly,
        // Read-write, but a missing file stays missing instead of turning into an
        // empty database that would later block the creation of the table.
        OpenExisting,
        // Creates the file when it is missing.
        OpenOrCreate,
    };

    SqliteConnection(const QString& path, Mode mode);
    ~SqliteConnection();

    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool isOpen() const { return m_open; }
    sqlite3* handle() const { return m_connection; }

    // Runs one statement; true when it succeeded.
    bool exec(const QByteArray& sql) const;

private:
    static int pastDeadline(void* connection);

    sqlite3* m_connection = nullptr;
    bool m_open = false;
    std::chrono::steady_clock::time_point m_deadline;
};
