#pragma once

#include <QString>

// The Documents folder, the fallback of every folder choice, and the rule by which a stored
// folder preference (Preferences rows Value00 and Value01) names a folder.
class DocumentsFolder {
public:
    // The user's Documents folder as the desktop's user directories name it (XDG
    // DOCUMENTS, else ~/Documents). It may not exist.
    static QString path();

    // The stored folder when it exists; the Documents folder for "0", the empty string or a
    // folder that is gone.
    static QString orStored(const QString& stored);

    // Where a file dialog should start for the folder: the folder itself when it exists, the
    // home folder otherwise (a Documents folder that was never created).
    static QString dialogStart(const QString& folder);
};
