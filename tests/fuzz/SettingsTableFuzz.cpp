// A key/value table file (Data0.data ... Data2.data, Data7.data) as found on disk.
#include "store/SettingsSchema.h"
#include "store/SqliteConnection.h"
#include "store/TableContents.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One folder serves the whole process, and each input overwrites the same file in it.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Data1.data"));
    {
        // The inner scope closes the file, so the bytes are written out before SQLite opens the
        // path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::abort();
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    // The same bytes are inspected once as each table, whatever the file name says, with a new
    // read-only connection each time.
    for (int t = 0; t < kSettingsTableCount; ++t) {
        const auto table = static_cast<SettingsTable>(t);
        const SqliteConnection connection(path, SqliteConnection::Mode::ReadOnly);
        const TableContents contents = TableContents::inspect(connection, table);
        if (contents.kind == TableContents::Kind::Sound) {
            if (static_cast<int>(contents.rows.size()) > SettingsSchema::rowCount(table)) {
                std::abort();
            }
            for (const TableContents::Row& row : contents.rows) {
                // The limit counts UTF-8 bytes, not QString's UTF-16 units: "é" is one unit but
                // two bytes.
                if ((row.field && row.field->toUtf8().size() > SqliteConnection::kMaxTextBytes)
                    || (row.value
                        && row.value->toUtf8().size() > SqliteConnection::kMaxTextBytes)) {
                    std::abort();
                }
            }
        } else if (!contents.rows.empty()) {
            // Rows may come only with the Sound verdict, so a rejected table must not hand out
            // part of its contents.
            std::abort();
        }
    }
    return 0;
}
