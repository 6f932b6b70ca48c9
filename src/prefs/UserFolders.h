#pragma once

#include <QString>

// The desktop's user folders (XDG user directories: Pictures, Videos, Documents) that folder
// choices fall back on, and the rule by which a stored folder preference (Preferences rows
// Value00 and Value01) names a folder.
class UserFolders {
public:
    // What a folder is for: pictures go to the Pictures folder, movies to the Videos folder.
    enum class Kind { Pictures, Movies };

    // The user folder for the kind when it exists, else the Documents folder when it exists,
    // else the home folder.
    static QString defaultFor(Kind kind);

    // The stored folder when it exists; the default for the kind for "0", the empty string or
    // a folder that is gone.
    static QString orStored(const QString& stored, Kind kind);

    // Where a movie's save panel starts: the export folder when it exists, else the default
    // for movies.
    static QString movieStart(const QString& exportFolder);

    // Where a file dialog should start for the folder: the folder itself when it exists, the
    // home folder otherwise.
    static QString dialogStart(const QString& folder);
};
