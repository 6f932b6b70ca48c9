/*
 * Converts the picture choices to an array of strings and back. Reading parses through PlistFile,
 * then choicesOfRoot checks the array and uses indexIn to turn the two index texts into bounded
 * numbers. Writing builds the array directly and does no range check, so an index outside its
 * range is stored but makes the next read return nullopt.
 */
#include "store/PictureSettingsFile.h"

#include "store/PlistFile.h"
#include "store/StoredText.h"

#include <cstdint>

namespace {

std::optional<int> indexIn(const std::optional<QString>& text, int count)
{
    if (!text) {
        return std::nullopt;
    }
    const qint64 value = StoredText::leadingInteger(*text);
    // Compared as 64-bit before narrowing, so a huge number cannot wrap into the valid range. With
    // a count of 6, 5 is accepted and 6 gives nullopt.
    if (value < 0 || value >= count) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<PictureSettingsFile::Choices> choicesOfRoot(plist_t root)
{
    // Three entries are the minimum because positions 0, 1 and 2 are fetched below without further
    // size checks.
    if (root == nullptr || plist_get_node_type(root) != PLIST_ARRAY
        || plist_array_get_size(root) < 3) {
        return std::nullopt;
    }
    const auto format = indexIn(
        PlistFile::stringOf(plist_array_get_item(root, 0)), PictureSettingsFile::kFormatCount);
    const auto compression = indexIn(
        PlistFile::stringOf(plist_array_get_item(root, 1)), PictureSettingsFile::kCompressionCount);
    const auto name = PlistFile::stringOf(plist_array_get_item(root, 2));
    // One bad value rejects all three; nothing is replaced by a default. An empty name still
    // counts as present.
    if (!format || !compression || !name) {
        return std::nullopt;
    }
    return PictureSettingsFile::Choices { *format, *compression, *name };
}

} // namespace

std::optional<PictureSettingsFile::Choices> PictureSettingsFile::read(const QString& path)
{
    const PlistPtr root = PlistFile::read(path);
    return choicesOfRoot(root.get());
}

std::optional<PictureSettingsFile::Choices> PictureSettingsFile::fromData(const QByteArray& data)
{
    const PlistPtr root = PlistFile::fromData(data);
    return choicesOfRoot(root.get());
}

bool PictureSettingsFile::write(const QString& path, const Choices& choices)
{
    const PlistPtr root(plist_new_array());
    const QByteArray name = choices.baseName.toUtf8();
    const QByteArray format = QByteArray::number(choices.format);
    const QByteArray compression = QByteArray::number(choices.compression);
    plist_array_append_item(root.get(), plist_new_string(format.constData()));
    plist_array_append_item(root.get(), plist_new_string(compression.constData()));
    // Fills positions 2 to 5, of which choicesOfRoot reads position 2.
    for (int i = 0; i < 4; ++i) {
        plist_array_append_item(root.get(), plist_new_string(name.constData()));
    }
    return PlistFile::write(path, root.get());
}
