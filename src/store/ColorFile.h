#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A colour as the background colour file keeps it: RGB components and alpha, each 0…1.
struct StoredColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const StoredColor&) const = default;
};

// The background colour file (Data6.data): a property list whose root is an array of
// kEntryCount dictionaries, all the same colour, each {red, green, blue, alpha} as reals.
// Readers use the first entry. A grey entry {white, alpha} is read as the equal RGB colour.
class ColorFile {
public:
    static constexpr int kEntryCount = 4;

    // The colour of the first entry; nullopt when the file is missing, unreadable or its first
    // entry is no colour. Components outside 0…1 are clamped.
    static std::optional<StoredColor> read(const QString& path);
    static std::optional<StoredColor> fromData(const QByteArray& data);

    // The XML property list of kEntryCount copies of the colour.
    static QByteArray toData(const StoredColor& color);
    // Replaces the file whole (temporary file renamed into place); false when it could not
    // be written, in which case the old file stays as it was.
    static bool write(const QString& path, const StoredColor& color);
};
