/*
 * Checks how ColorFile turns a colour into a property list and back. Written files are inspected
 * twice, once through ColorFile::read and once through the parsed tree, so an error made the same
 * way in writing and reading would still show. Hand-written XML passed to fromData covers the
 * other forms a file may have. Content that can't be used gives std::nullopt, not a partly filled
 * colour.
 */
#include "store/ColorFile.h"

#include "store/PlistFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Puts the given body between a property list header and the closing tag. The body goes in as it
// stands, so it has to be XML already.
QByteArray plistXml(const char* body)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)")
        + body + "</plist>";
}

} // namespace

TEST(ColorFileTest, WritesFourEqualEntriesAndReadsTheColourBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Data6.data");
    const StoredColor colour { 0.2, 0.4, 0.8, 1.0 };
    ASSERT_TRUE(ColorFile::write(path, colour));
    EXPECT_EQ(ColorFile::read(path), colour);

    const PlistPtr root = PlistFile::read(path);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(plist_get_node_type(root.get()), PLIST_ARRAY);
    ASSERT_EQ(plist_array_get_size(root.get()), static_cast<uint32_t>(ColorFile::kEntryCount));
    for (uint32_t i = 0; i < plist_array_get_size(root.get()); ++i) {
        // Starts outside the valid range, so an entry without a "green" key fails the comparison
        // below instead of passing by chance.
        double green = -1;
        plist_get_real_val(
            plist_dict_get_item(plist_array_get_item(root.get(), i), "green"), &green);
        EXPECT_DOUBLE_EQ(green, 0.4) << "entry " << i;
    }

    // A second write replaces the file whole.
    ASSERT_TRUE(ColorFile::write(path, StoredColor { 1, 0, 0, 0.5 }));
    // Other values than the first write used, so a stale or merged file would show.
    EXPECT_EQ(ColorFile::read(path), (StoredColor { 1, 0, 0, 0.5 }));
}

TEST(ColorFileTest, WriteIntoMissingFolderFailsAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/Data6.data");
    EXPECT_FALSE(ColorFile::write(path, StoredColor {}));
    EXPECT_FALSE(QFile::exists(path));
    // A file that doesn't exist reads the same way as one with unusable content.
    EXPECT_EQ(ColorFile::read(path), std::nullopt);
}

TEST(ColorFileTest, ReadsTheFirstEntryOfOtherEncodings)
{
    struct Case {
        const char* name;
        QByteArray data;
        StoredColor expected;
    };
    // The first case differs in its second entry, which has to be ignored. In the second, a single
    // white value of 0.25 fills red, green and blue. In the third, integers count as components,
    // blue 7.5 is clamped to 1 and the absent alpha becomes 1.
    const Case cases[] = {
        { "first of differing entries",
            plistXml("<array><dict><key>red</key><real>0.1</real><key>green</key><real>0.2</real>"
                     "<key>blue</key><real>0.3</real><key>alpha</key><real>0.9</real></dict>"
                     "<dict><key>red</key><real>1</real><key>green</key><real>1</real>"
                     "<key>blue</key><real>1</real></dict></array>"),
            { 0.1, 0.2, 0.3, 0.9 } },
        { "grey converted to RGB",
            plistXml("<array><dict><key>white</key><real>0.25</real><key>alpha</key><real>1</real>"
                     "</dict></array>"),
            { 0.25, 0.25, 0.25, 1 } },
        { "integers, missing alpha, out of range clamped",
            plistXml("<array><dict><key>red</key><integer>1</integer><key>green</key>"
                     "<integer>0</integer><key>blue</key><real>7.5</real></dict></array>"),
            { 1, 0, 1, 1 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorFile::fromData(c.data), c.expected) << c.name;
    }
}

TEST(ColorFileTest, DamagedOrForeignContentReadsAsMissing)
{
    // One bad component voids the whole colour. A missing blue isn't filled in, and an alpha that
    // is present but is a string is refused, although an absent alpha would count as 1. The root
    // has to be an array and its first entry a dict; a dict at the root isn't accepted as a single
    // entry.
    const std::pair<const char*, QByteArray> cases[] = {
        { "empty", QByteArray() },
        { "garbage", QByteArray(500, '\x7f') },
        { "truncated", ColorFile::toData(StoredColor { 0.5, 0.5, 0.5, 1 }).left(120) },
        { "root is a dict", plistXml("<dict><key>red</key><real>1</real></dict>") },
        { "empty array", plistXml("<array/>") },
        { "first entry no dict", plistXml("<array><real>1</real></array>") },
        { "component missing",
            plistXml("<array><dict><key>red</key><real>1</real><key>green</key><real>1</real>"
                     "</dict></array>") },
        { "component a string",
            plistXml("<array><dict><key>red</key><string>1</string><key>green</key><real>1</real>"
                     "<key>blue</key><real>1</real></dict></array>") },
        { "alpha a string",
            plistXml("<array><dict><key>white</key><real>1</real><key>alpha</key>"
                     "<string>x</string></dict></array>") },
    };
    for (const auto& [name, data] : cases) {
        EXPECT_EQ(ColorFile::fromData(data), std::nullopt) << name;
    }

    // The binary encoding is not ours: the program writes XML only.
    PlistPtr xml = PlistFile::fromData(ColorFile::toData(StoredColor { 0.5, 0.6, 0.7, 1 }));
    // The XML has to parse here, or the refusal of the binary form below would prove nothing.
    ASSERT_NE(xml, nullptr);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(xml.get(), &bin, &length);
    ASSERT_NE(bin, nullptr);
    // Copies the bytes, so the library's buffer can be released before the check. That buffer has
    // to go back through plist_to_bin_free.
    const QByteArray binary(bin, static_cast<qsizetype>(length));
    plist_to_bin_free(bin);
    EXPECT_EQ(ColorFile::fromData(binary), std::nullopt);
}
