/*
 * Packs a path into tagged, versioned bytes and unpacks it only when tag and version match and the
 * path still exists.
 */
#include "store/FolderBookmark.h"

#include <QFileInfo>

namespace {

constexpr char kTag[] = "SBMK";
// Leaves out the literal's terminating NUL: 5 - 1 = 4.
constexpr qsizetype kTagBytes = sizeof(kTag) - 1;

} // namespace

std::optional<QByteArray> FolderBookmark::create(const QString& path)
{
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) {
        return std::nullopt;
    }
    QByteArray bookmark(kTag, kTagBytes);
    bookmark.append(kVersion);
    bookmark.append(canonical.toUtf8());
    return bookmark;
}

std::optional<QString> FolderBookmark::resolve(const QByteArray& bookmark)
{
    // At least six bytes are needed, one of them path; checking this first keeps at(4) in range.
    if (bookmark.size() <= kTagBytes + 1 || !bookmark.startsWith(kTag)
        || bookmark.at(kTagBytes) != kVersion) {
        return std::nullopt;
    }
    const QString path = QString::fromUtf8(bookmark.mid(kTagBytes + 1));
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    return path;
}
