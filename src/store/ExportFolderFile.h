#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the export folder file remembers: the folder's full path and, when one could be made,
// its bookmark.
struct ExportFolderEntry {
    QString path;
    std::optional<QByteArray> bookmark;

    bool operator==(const ExportFolderEntry&) const = default;
};

// The export folder file (Data3.data): an XML property list whose root is an array of exactly
// one dictionary {"path": string, "bookmark": data}; "bookmark" is left out when there is
// none. Readers use entry 0 only.
class ExportFolderFile {
public:
    // Entry 0; nullopt when the file is missing, unreadable, or not an array whose first
    // entry is a dictionary with a "path" string. A "bookmark" that is not data reads as no
    // bookmark.
    static std::optional<ExportFolderEntry> read(const QString& path);
    static std::optional<ExportFolderEntry> fromData(const QByteArray& data);

    // The XML property list of the one-entry array.
    static QByteArray toData(const ExportFolderEntry& entry);
    // Replaces the file whole (temporary file renamed into place); false when it could not be
    // written, in which case the old file stays as it was.
    static bool write(const QString& path, const ExportFolderEntry& entry);
};
