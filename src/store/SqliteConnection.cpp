#include "store/SqliteConnection.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Virtual machine steps between two looks at the clock.
constexpr int kProgressSteps = 1000;

} // namespace

SqliteConnection::SqliteConnection(const QString& path, Mode mode)
    : m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs))
{
    if (path.isEmpty()) {
        // SQLite would open a private temporary database for an empty name.
        return;
    }
    // SQLite's no-follow rule refuses a link anywhere in the name; only the file itself is
    // refused here, so the folder is named by its real path.
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) {
        return;
    }
    const QByteArray name = (folder + QLatin1Char('/') + file.fileName()).toUtf8();
    int flags = SQLITE_OPEN_NOFOLLOW;
    switch (mode) {
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::OpenExisting:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::OpenOrCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    const int rc = sqlite3_open_v2(name.constData(), &m_connection, flags, nullptr);
    m_open = rc == SQLITE_OK && m_connection != nullptr;
    if (!m_open) {
        return;
    }
    sqlite3_limit(m_connection, SQLITE_LIMIT_LENGTH, kMaxRowBytes);
    sqlite3_limit(m_connection, SQLITE_LIMIT_SQL_LENGTH, kMaxRowBytes);
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_progress_handler(m_connection, kProgressSteps, &SqliteConnection::pastDeadline, this);
    sqlite3_busy_timeout(m_connection, kBusyTimeoutMs);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close(m_connection);
}

int SqliteConnection::pastDeadline(void* connection)
{
    const auto* self = static_cast<const SqliteConnection*>(connection);
    return std::chrono::steady_clock::now() > self->m_deadline ? 1 : 0;
}

bool SqliteConnection::exec(const QByteArray& sql) const
{
    if (!m_open) {
        return false;
    }
    return sqlite3_exec(m_connection, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}
