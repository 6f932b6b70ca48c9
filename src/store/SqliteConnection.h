#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// One SQLite handle, open for the length of a single store operation and closed on
// destruction. The handle is closed even when the open failed, as SQLite requires.
class SqliteConnection {
public:
    // How long a statement waits for a lock that another process holds on the file before it
    // gives up with SQLITE_BUSY. Short: the stores run on the GUI thread.
    static constexpr int kBusyTimeoutMs = 500;

    enum class Mode {
        // sqlite3_open: creates the file when it is missing.
        OpenOrCreate,
        // Read-write, but a missing file stays missing instead of turning into an
        // empty database that would later block the creation of the table.
        OpenExisting,
    };

    SqliteConnection(const QString& path, Mode mode);
    ~SqliteConnection();

    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool isOpen() const { return m_open; }
    sqlite3* handle() const { return m_connection; }

    // Runs one statement; the result is ignored.
    void exec(const QByteArray& sql) const;

private:
    sqlite3* m_connection = nullptr;
    bool m_open = false;
};
