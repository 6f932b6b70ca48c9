#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// Reading files without ever blocking: a named pipe, a device or a socket put where a data
// file or a picture belongs (a typed name, directly or through a link) would otherwise hang
// the program in open() or read(). Only regular files are opened.
namespace RegularFile {

enum class Links {
    // A symbolic link is followed to what it names (files the user chose).
    Follow,
    // A symbolic link is refused (the program's own data files).
    Refuse,
};

// Opens the file read-only when the path names a regular file; false for anything else, in
// which case nothing was opened.
bool open(QFile& file, const QString& path, Links links = Links::Follow);

// The whole content of the regular file at path, read in pieces as it comes (no allocation
// beyond what the file holds); nothing when it is no regular file, cannot be read or holds
// more than maxBytes.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes, Links links = Links::Follow);

} // namespace RegularFile
