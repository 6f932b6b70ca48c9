#pragma once

#include <QString>

#include <functional>

// File names of exported pictures: the base-name test, the numbered names and the compression
// factor of the dialog's popup index. Pure functions, usable without an application object.
class PictureName {
public:
    // The base name used when the typed one fails the test.
    static QString fallbackName() { return QStringLiteral("Picture"); }

    // File names are at most this many bytes (UTF-8) on the file systems we write to.
    static constexpr int kMaxFileNameBytes = 255;
    // The longest ending the numbering can add: "_", a 64-bit counter's 19 digits, ".", and a
    // three-letter extension.
    static constexpr int kLongestEndingBytes = 1 + 19 + 1 + 3;
    static constexpr int kMaxBaseNameBytes = kMaxFileNameBytes - kLongestEndingBytes;

    // True when the name has at least minLength characters, is not empty, does not start with
    // ".", is not only white space or invisible characters (spaces, tabs, other Unicode spaces,
    // zero-width and other format characters), holds neither ":" nor "/" (a path separator
    // would write outside the export folder), and leaves room for the number and extension
    // within kMaxFileNameBytes.
    static bool isValidName(const QString& name, int minLength);

    // Why a name fails that test, in the order the test looks.
    enum class Problem { None, TooShort, LeadingDot, Blank, TooLong, Separator };
    static Problem problem(const QString& name, int minLength);
    // The strings-file key of the text that explains the problem; nullptr for None.
    static const char* problemKey(Problem problem);

    // The typed name when it passes the test with minimum length 1, else fallbackName().
    static QString baseName(const QString& typed);

    // Counter text with leading zeros to three digits: 7 -> "007", 42 -> "042", 1234 -> "1234".
    static QString numberText(qint64 n);

    // folder/base.ext, or folder/base_NNN.ext for a number above 0.
    static QString picturePath(
        const QString& folder, const QString& base, qint64 number, const QString& extension);

    // The first path that `taken` rejects: with numberFirst off folder/base.ext, then _001,
    // _002, ...; with numberFirst on _001 first. The search has no upper limit.
    static QString freePath(const QString& folder, const QString& base, const QString& extension,
        bool numberFirst, const std::function<bool(const QString&)>& taken);
    // The same with isTaken as the test.
    static QString freePath(
        const QString& folder, const QString& base, const QString& extension, bool numberFirst);

    // Something lies at the path: a file, a folder, or a link even when it leads nowhere (a
    // dangling link would otherwise be written through).
    static bool isTaken(const QString& path);

    // Compression popup index i (0 = "100%" ... 19 = "5%") as factor 1.0 - 0.05 * i.
    static double compressionFactor(int index);
};
