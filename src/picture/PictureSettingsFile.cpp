/*
 * Loads and stores the export dialog's choices as a property list array of strings: format index,
 * compression index, then the base name. Reading is all or nothing: a missing file, a short array,
 * an item that is not a string or an index out of range gives no choices at all. The name passes
 * through unchecked, so the caller has to judge it.
 */
#include "picture/PictureSettingsFile.h"

#include "store/PlistFile.h"

#include <cstdlib>

namespace {

std::optional<QString> stringAt(plist_t array, uint32_t index)
{
    // The node still belongs to the array; only the string copied out of it below has to be freed
    // here.
    plist_t node = plist_array_get_item(array, index);
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
        return std::nullopt;
    }
    char* value = nullptr;
    plist_get_string_val(node, &value);
    if (value == nullptr) {
        return std::nullopt;
    }
    QString text = QString::fromUtf8(value);
    std::free(value);
    return text;
}

std::optional<int> indexIn(const QString& text, int count)
{
    bool ok = false;
    // With a count of 5, " 4 " gives 4, while "5", "-1" and "x" give nothing.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value >= count) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<PictureSettingsFile::Choices> PictureSettingsFile::read(const QString& path)
{
    const PlistPtr root = PlistFile::read(path);
    if (!root || plist_get_node_type(root.get()) != PLIST_ARRAY
        || plist_array_get_size(root.get()) < 3) {
        return std::nullopt;
    }
    const auto formatText = stringAt(root.get(), 0);
    const auto compressionText = stringAt(root.get(), 1);
    const auto name = stringAt(root.get(), 2);
    if (!formatText || !compressionText || !name) {
        return std::nullopt;
    }
    const auto format = indexIn(*formatText, kFormatCount);
    const auto compression = indexIn(*compressionText, kCompressionCount);
    if (!format || !compression) {
        return std::nullopt;
    }
    return Choices { *format, *compression, *name };
}

bool PictureSettingsFile::write(const QString& path, const Choices& choices)
{
    const PlistPtr root(plist_new_array());
    const QByteArray name = choices.baseName.toUtf8();
    const QByteArray format = QByteArray::number(choices.format);
    const QByteArray compression = QByteArray::number(choices.compression);
    plist_array_append_item(root.get(), plist_new_string(format.constData()));
    plist_array_append_item(root.get(), plist_new_string(compression.constData()));
    // The name fills items 2 to 5, of which read uses item 2. The array takes ownership of each
    // appended node, so none is freed here.
    for (int i = 0; i < 4; ++i) {
        plist_array_append_item(root.get(), plist_new_string(name.constData()));
    }
    return PlistFile::write(path, root.get());
}
