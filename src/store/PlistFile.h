#pragma once

#include <QByteArray>
#include <QString>

#include <plist/plist.h>

#include <memory>
#include <optional>
#include <type_traits>

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

// Owns a libplist node tree (a dictionary, array or single value) and frees it.
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

// Property-list data files (export folder, picture settings, background colour): written as
// XML, whole and atomically, and read as XML only. The program never writes the binary form,
// and the property-list library is not safe with hostile binary input, so a binary property
// list reads as missing.
//
// Before the library sees the bytes they are checked: no NUL byte (XML has none), at most
// kMaxTags tags, nested at most kMaxDepth deep. The library parses recursively, so a deeply
// nested file would otherwise overflow the stack at every launch.
class PlistFile {
public:
    // Files larger than this are not property lists of ours and read as missing.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // Our files hold a few dozen tags, at most three levels deep.
    static constexpr int kMaxTags = 4096;
    static constexpr int kMaxDepth = 32;

    // The file's node tree; nullptr when the file is missing, a symbolic link or anything else
    // but a regular file, unreadable, too large or not an XML property list that passes the
    // checks above.
    static PlistPtr read(const QString& path);
    // Decodes the bytes of an XML property list; nullptr when they are none or fail the checks.
    static PlistPtr fromData(const QByteArray& data);
    // True when the bytes may be handed to the property-list library: XML, within the size,
    // tag and nesting bounds, without NUL bytes.
    static bool isAcceptable(const QByteArray& data);
    // The XML form of the node; empty for a null node.
    static QByteArray toXml(plist_t node);
    // Replaces the file by the XML form of the node, through a temporary file renamed into
    // place (AtomicFile): on failure (null node, missing or unwritable folder, a symbolic link
    // or anything but a regular file at the path) the old file stays as it was and the
    // system's reason is logged. The folder is not created.
    static bool write(const QString& path, plist_t node);

    // The text of a string node, read with its length; nothing for a null node, a node of
    // another type or a string with a NUL byte in it.
    static std::optional<QString> stringOf(plist_t node);
};
