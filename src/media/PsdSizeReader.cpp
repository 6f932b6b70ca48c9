/*
 * Reads the canvas size from the big-endian fields at the start of a PSD or PSB file. The other
 * header fields serve as plausibility checks, and a header that fails one gives kNoSize.
 */
#include "media/PsdSizeReader.h"

#include "media/HeaderFields.h"
#include "media/ImageSizeProbe.h"

using header_fields::bigEndian;
using header_fields::kNoSize;
using header_fields::sizeOf;

bool PsdSizeReader::recognises(QByteArrayView head) const
{
    return head.startsWith("8BPS");
}

qint64 PsdSizeReader::bytesNeeded() const
{
    return ImageSizeProbe::kMaxHeaderBytes;
}

QSizeF PsdSizeReader::size(QByteArrayView data) const
{
    constexpr qsizetype kHeaderBytes = 26;
    // The length test must come before the reads below, which dereference their results unchecked;
    // the last field ends at 24 + 2 = 26.
    if (!recognises(data) || data.size() < kHeaderBytes) {
        return kNoSize;
    }
    const quint64 version = *bigEndian(data, 4, 2);
    const quint64 reserved = *bigEndian(data, 6, 6);
    const quint64 channels = *bigEndian(data, 12, 2);
    const quint64 height = *bigEndian(data, 14, 4);
    const quint64 width = *bigEndian(data, 18, 4);
    const quint64 depth = *bigEndian(data, 22, 2);
    const quint64 mode = *bigEndian(data, 24, 2);
    // The limits of the format: 30000 pixels a side for PSD, 300000 for PSB.
    const quint64 maxSide = version == 2 ? 300000 : 30000;
    const bool validDepth = depth == 1 || depth == 8 || depth == 16 || depth == 32;
    const bool validMode = mode <= 4 || (mode >= 7 && mode <= 9);
    // A width of 40000 is refused in version 1 but accepted in version 2. Zero sides pass this
    // test and go on to sizeOf().
    if ((version != 1 && version != 2) || reserved != 0 || channels == 0 || channels > 56
        || width > maxSide || height > maxSide || !validDepth || !validMode) {
        return kNoSize;
    }
    return sizeOf(width, height);
}
