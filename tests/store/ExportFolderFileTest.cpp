/*
 * Sends export folder entries through toData and back through fromData, then feeds fromData
 * hand-written XML that has to read as std::nullopt.
 */
#include "store/ExportFolderFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

// Wraps the inside of one dict as the single entry of an array at the root.
QByteArray entry(const QByteArray& dict)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array><dict>"
        + dict + "</dict></array>\n</plist>\n";
}

TEST(ExportFolderFileTest, EntryRoundTripsWithAndWithoutBookmark)
{
    // The ampersand in the path needs escaping in XML. The bookmark has a control byte in it, so
    // it must come back as raw data: 4 + 1 + 9 = 14 bytes.
    const ExportFolderEntry withBookmark { QStringLiteral("/home/ann/Bilder & Filme"),
        QByteArray("SBMK\x01/home/ann", 14) };
    EXPECT_EQ(ExportFolderFile::fromData(ExportFolderFile::toData(withBookmark)), withBookmark);
    const ExportFolderEntry pathOnly { QStringLiteral("/tmp"), std::nullopt };
    EXPECT_EQ(ExportFolderFile::fromData(ExportFolderFile::toData(pathOnly)), pathOnly);
}

TEST(ExportFolderFileTest, DamagedEntriesReadAsMissing)
{
    // The explicit length of 42 keeps the bytes after the NUL; built from a plain literal, the
    // text would end there.
    const std::vector<std::pair<const char*, QByteArray>> cases {
        // Read with its length, the path would be cut at the NUL or keep it.
        { "NUL in the path", entry(QByteArray("<key>path</key><string>/tmp\0/evil</string>", 42)) },
        { "path not a string", entry("<key>path</key><integer>1</integer>") },
        { "no path", entry("<key>bookmark</key><data>AAAA</data>") },
        { "deeply nested",
            "<plist><array>" + QByteArray("<dict><key>a</key>").repeated(200000) + "</plist>" },
    };
    for (const auto& [name, data] : cases) {
        EXPECT_EQ(ExportFolderFile::fromData(data), std::nullopt) << name;
    }
}

} // namespace
