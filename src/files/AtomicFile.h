#pragma once

#include <QByteArray>
#include <QString>

// Writing a file whole: the new content goes to a temporary file beside it, is flushed to disk
// and renamed into place, and the folder is flushed too, so that the file is either the old one
// or the new one after a crash or a full disk.
//
// Every temporary file is named ".starbloom-<target's name>-<six letters or digits>" (SQLite
// may add "-journal" to one): hidden, and a name no user file has, so that what an interrupted
// write leaves can be told from the user's own files.
namespace AtomicFile {

enum class Existing {
    // An existing file of that name is replaced.
    Replace,
    // An existing file of that name stays; the move fails with EEXIST.
    Keep,
};

struct Outcome {
    bool ok = false;
    // errno of the failed step; 0 when ok.
    int error = 0;
    // "Cannot write /path/Data6.data: No space left on device"; empty when ok.
    QString message;
};

// True for a name that only this program gives its temporary files.
bool isTemporaryName(const QString& fileName);

// Creates a new, empty temporary file beside path and opens it for writing (never through a
// link); the file descriptor, or -1 with errno set. temporaryPath receives its path.
int createTemporary(const QString& path, QByteArray& temporaryPath);

// Moves the finished and flushed temporary file into place, then flushes the folder. A failed
// move removes the temporary file.
Outcome moveIntoPlace(const QByteArray& temporaryPath, const QString& path, Existing existing);

// Writes bytes as the whole new content of path. A symbolic link at path is refused (ELOOP),
// as is anything else but a regular file. A failure leaves the old file as it was and no
// temporary file behind.
Outcome write(const QString& path, const QByteArray& bytes, Existing existing = Existing::Replace);

} // namespace AtomicFile
