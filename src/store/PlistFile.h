#pragma once

#include <QByteArray>
#include <QString>

#include <plist/plist.h>

#include <memory>
#include <type_traits>

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

// Owns a libplist node tree (a dictionary, array or single value) and frees it.
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

// Property-list data files (export folder, picture settings): read in either encoding,
// written as XML, whole and atomically.
class PlistFile {
public:
    // Files larger than this are not property lists of ours and read as missing.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // The file's node tree; nullptr when the file is missing, unreadable, too large or
    // not a binary or XML property list.
    static PlistPtr read(const QString& path);
    // Decodes bytes of a binary or XML property list; nullptr when they are neither.
    static PlistPtr fromData(const QByteArray& data);
    // The XML form of the node; empty for a null node.
    static QByteArray toXml(plist_t node);
    // Replaces the file by the XML form of the node, through a temporary file renamed into
    // place: on failure (null node, missing or unwritable folder) the old file stays as it
    // was. The folder is not created.
    static bool write(const QString& path, plist_t node);
};
