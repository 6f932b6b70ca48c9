#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A bookmark finds a folder again in a later run. Linux has no sandbox and no bookmark
// service, so the bookmark is the folder's canonical path in a small tagged, versioned
// encoding: "SBMK", one version byte (kVersion), then the path in UTF-8. Callers treat the
// bytes as opaque; only this class reads them.
class FolderBookmark {
public:
    static constexpr char kVersion = 1;

    // The bookmark of an existing file or folder (symbolic links resolved); nullopt when
    // nothing lies at the path.
    static std::optional<QByteArray> create(const QString& path);
    // The path the bookmark names; nullopt for bytes that are no bookmark of ours, or when
    // nothing lies at that path any more.
    static std::optional<QString> resolve(const QByteArray& bookmark);
};
