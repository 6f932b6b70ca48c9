#include "store/SqliteConnection.h"

#include <sqlite3.h>

SqliteConnection::SqliteConnection(const QString& path, Mode mode)
{
    if (path.isEmpty()) {
        // SQLite would open a private temporary database for an empty name.
        return;
    }
    const QByteArray name = path.toUtf8();
    int rc = SQLITE_ERROR;
    if (mode == Mode::OpenOrCreate) {
        rc = sqlite3_open(name.constData(), &m_connection);
    } else {
        rc = sqlite3_open_v2(name.constData(), &m_connection, SQLITE_OPEN_READWRITE, nullptr);
    }
    m_open = rc == SQLITE_OK && m_connection != nullptr;
    if (m_open) {
        sqlite3_busy_timeout(m_connection, kBusyTimeoutMs);
    }
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close(m_connection);
}

void SqliteConnection::exec(const QByteArray& sql) const
{
    if (!m_open) {
        return;
    }
    sqlite3_exec(m_connection, sql.constData(), nullptr, nullptr, nullptr);
}
