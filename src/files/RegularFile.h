#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// Reading files without ever blocking: a named pipe, a device or a socket put where a data
// file or a picture belongs (a typed name, directly or through a link) would otherwise hang
// the program in open() or read(). Only regular files are opened.
namespace RegularFile {

// Opens the file read-only when the path names a regular file (links followed); false for
// anything else, in which case nothing was opened.
bool open(QFile& file, const QString& path);

// The whole content of the regular file at path, read in pieces as it comes (no allocation
// beyond what the file holds); nothing when it is no regular file, cannot be read or holds
// more than maxBytes.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

} // namespace RegularFile
