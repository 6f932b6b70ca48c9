#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The two addresses of the Help menu. The user guide is a page shipped with the program, so it
// reads offline: found beside the executable in a build tree, or under the installed data
// folder. The support address is the project's home page, set at build time.
class HelpAddresses {
public:
    // Where the guide lies relative to the executable's folder and among the data folders.
    static constexpr const char* kGuideBesideExecutable = "help/index.html";
    static constexpr const char* kGuideInDataFolder = "starbloom/help/index.html";

    // The places looked at, in order, for an executable in `executableFolder`.
    static QStringList userGuideCandidates(const QString& executableFolder);
    // The first candidate that is a file; empty when there is none.
    static QString userGuideFile(const QString& executableFolder);

    // The shipped guide as a file address; the home page when the guide is not installed.
    static QUrl userGuideUrl();
    static QUrl supportUrl();
};
