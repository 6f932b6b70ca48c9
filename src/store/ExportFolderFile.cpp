/*
 * Maps an export folder entry to a one-dictionary property list and back. Reading goes from
 * PlistFile through entryOfRoot, where a null root from a failed parse becomes nullopt. Writing
 * goes through makeArray, whose tree PlistFile turns into XML or stores.
 */
#include "store/ExportFolderFile.h"

#include "store/PlistFile.h"

#include <cstdint>
#include <utility>

namespace {

std::optional<ExportFolderEntry> entryOfRoot(plist_t root)
{
    if (root == nullptr || plist_get_node_type(root) != PLIST_ARRAY
        || plist_array_get_size(root) == 0) {
        return std::nullopt;
    }
    plist_t dict = plist_array_get_item(root, 0);
    if (dict == nullptr || plist_get_node_type(dict) != PLIST_DICT) {
        return std::nullopt;
    }
    std::optional<QString> path = PlistFile::stringOf(plist_dict_get_item(dict, "path"));
    // The path is required: without it the entry is dropped, even if its bookmark is valid.
    if (!path) {
        return std::nullopt;
    }
    ExportFolderEntry entry;
    entry.path = std::move(*path);
    plist_t bookmark = plist_dict_get_item(dict, "bookmark");
    if (bookmark != nullptr && plist_get_node_type(bookmark) == PLIST_DATA) {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(bookmark, &length);
        // Copies the bytes, since the pointer belongs to the tree and the caller frees that tree
        // on returning.
        entry.bookmark = QByteArray(bytes, static_cast<qsizetype>(length));
    }
    return entry;
}

PlistPtr makeArray(const ExportFolderEntry& entry)
{
    PlistPtr dict(plist_new_dict());
    plist_dict_set_item(dict.get(), "path", plist_new_string(entry.path.toUtf8().constData()));
    // Tests presence, not length: an empty bookmark that is set still gets its key.
    if (entry.bookmark) {
        plist_dict_set_item(dict.get(), "bookmark",
            plist_new_data(
                entry.bookmark->constData(), static_cast<uint64_t>(entry.bookmark->size())));
    }
    PlistPtr array(plist_new_array());
    // The array now owns the dictionary; release() keeps it from being freed twice.
    plist_array_append_item(array.get(), dict.release());
    return array;
}

} // namespace

std::optional<ExportFolderEntry> ExportFolderFile::read(const QString& path)
{
    const PlistPtr root = PlistFile::read(path);
    return entryOfRoot(root.get());
}

std::optional<ExportFolderEntry> ExportFolderFile::fromData(const QByteArray& data)
{
    const PlistPtr root = PlistFile::fromData(data);
    return entryOfRoot(root.get());
}

QByteArray ExportFolderFile::toData(const ExportFolderEntry& entry)
{
    return PlistFile::toXml(makeArray(entry).get());
}

bool ExportFolderFile::write(const QString& path, const ExportFolderEntry& entry)
{
    return PlistFile::write(path, makeArray(entry).get());
}
