/*
 * Checks the picture choices, two indices and a name, on their way through a property list of
 * strings. One test goes through a file with write and read; the others build the XML themselves
 * and call fromData. The index texts are read leniently, but a number outside its range or a list
 * of the wrong shape voids the whole file.
 */
#include "store/PictureSettingsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using Choices = PictureSettingsFile::Choices;

// The texts go in unescaped, so a caller can place raw bytes such as NUL inside a string, and has
// to escape markup itself.
QByteArray plistArray(const std::vector<QByteArray>& strings)
{
    QByteArray xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    for (const QByteArray& text : strings) {
        xml += "\t<string>" + text + "</string>\n";
    }
    return xml + "</array>\n</plist>\n";
}

TEST(PictureSettingsFileTest, WritesSixStringsAndReadsTheChoicesBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Data4.data"));
    // The name has an ampersand and angle brackets, so it survives only if writing escapes them.
    const Choices choices { 2, 7, QStringLiteral("Feuer & <Funken>") };
    ASSERT_TRUE(PictureSettingsFile::write(path, choices));
    EXPECT_EQ(PictureSettingsFile::read(path), choices);
    EXPECT_EQ(PictureSettingsFile::read(dir.filePath(QStringLiteral("missing"))), std::nullopt);
}

TEST(PictureSettingsFileTest, IndicesAreTheLeadingNumberOfTheirText)
{
    // Text after the number is dropped: " 2abc" gives 2 and "1.9" gives 1. Text without a number
    // counts as 0. For the second index 19 is accepted and 20 refused; for the first, 6 is already
    // too high. "1e999" overflows and is refused rather than clamped, and two strings are too few.
    const std::vector<std::pair<std::vector<QByteArray>, std::optional<Choices>>> cases {
        { { "3", "19", "Picture" }, Choices { 3, 19, QStringLiteral("Picture") } },
        { { " 2abc", "1.9", "a" }, Choices { 2, 1, QStringLiteral("a") } },
        { { "6", "0", "a" }, std::nullopt },
        { { "1", "20", "a" }, std::nullopt },
        { { "-1", "0", "a" }, std::nullopt },
        { { "1e999", "0", "a" }, std::nullopt },
        { { "x", "0", "a" }, Choices { 0, 0, QStringLiteral("a") } },
        { { "1", "0" }, std::nullopt },
    };
    for (const auto& [strings, expected] : cases) {
        EXPECT_EQ(PictureSettingsFile::fromData(plistArray(strings)), expected)
            << plistArray(strings).toStdString();
    }
}

TEST(PictureSettingsFileTest, DamagedFilesReadAsMissing)
{
    // Byte arrays with a NUL get explicit lengths, 8 and 2, to keep what follows it. The integer
    // case has the right number of entries, so only the type of the third can refuse it. The cut
    // at 60 bytes falls just after the opening plist tag, before the array begins.
    const std::vector<std::pair<const char*, QByteArray>> cases {
        // The property-list library aborts the program on a string holding a NUL byte.
        { "NUL in the name", plistArray({ "4", "0", QByteArray("Pic\0ture", 8) }) },
        { "NUL in an index", plistArray({ QByteArray("4\0", 2), "0", "Picture" }) },
        { "name not a string",
            plistArray({ "4", "0" }).replace("</array>", "<integer>1</integer></array>") },
        { "deeply nested", "<plist><array>" + QByteArray("<array>").repeated(200000) + "</plist>" },
        { "truncated", plistArray({ "4", "0", "Picture" }).left(60) },
    };
    for (const auto& [name, data] : cases) {
        EXPECT_EQ(PictureSettingsFile::fromData(data), std::nullopt) << name;
    }
}

} // namespace
