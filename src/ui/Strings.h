#pragma once

#include <QString>

class QCoreApplication;

// Texts shown to the user, fetched by key from the application's strings file: every
// resources/strings/*.ts, compiled id-based into one translation that is embedded as a
// resource. A key the file has no text for reads as the key itself.
//
// Format texts take the application's name as their one argument, written "%1" in the text
// ("%@" is accepted too); a text without a placeholder is shown unchanged.
class Strings {
public:
    // Where the compiled strings file lives among the resources.
    static constexpr const char* kResourcePath = ":/strings/starbloom.qm";
    // The program's spelling ("colour") of the few texts of Qt's own dialogs that differ.
    static constexpr const char* kQtSpellingPath = ":/strings/qtbase_en_GB.qm";

    // Loads the strings file into a translator owned by the application and installs it; call
    // before any window is built. False when the resource is missing or cannot be decoded (the
    // keys then show as themselves).
    static bool install(QCoreApplication& application);
    // Qt's own dialogs (colour, file, print) speak as the program does: Qt's translation for
    // English where it is installed (its plural forms), with the program's spelling over it.
    // False when the spelling resource is missing.
    static bool installQtTranslations(QCoreApplication& application);

    static QString text(const char* key);
    static QString format(const char* key, const QString& appName);
};
