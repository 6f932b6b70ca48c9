#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The stored picture choices (Data4.data): an XML property list whose root is an array of six
// strings, the format index "0".."5", the compression index "0".."19" and the base name four
// times. Only the first three are read; the indices as the leading number of their text.
class PictureSettingsFile {
public:
    struct Choices {
        int format = 4; // index of the format popup, 4 = PNG
        int compression = 0; // index of the compression popup, 0 = "100%"
        QString baseName; // as typed, valid or not

        bool operator==(const Choices&) const = default;
    };

    static constexpr int kFormatCount = 6;
    static constexpr int kCompressionCount = 20;

    // The stored choices; nothing when the file is missing or is not a property list whose
    // root is an array of at least three strings with both indices within the popups' ranges
    // (such a file reads as missing).
    static std::optional<Choices> read(const QString& path);
    static std::optional<Choices> fromData(const QByteArray& data);

    // Replaces the file whole and atomically; false when it could not be written.
    static bool write(const QString& path, const Choices& choices);
};
