/*
 * Reads big-endian numbers from a byte view within its bounds and turns pixel counts into sizes.
 */
#include "media/HeaderFields.h"

namespace header_fields {

std::optional<quint64> bigEndian(QByteArrayView data, qsizetype offset, qsizetype bytes)
{
    // Subtracting avoids the overflow that offset + bytes could cause; data shorter than bytes
    // gives a negative limit and is refused.
    if (offset < 0 || bytes <= 0 || bytes > 8 || offset > data.size() - bytes) {
        return std::nullopt;
    }
    quint64 value = 0;
    for (qsizetype i = 0; i < bytes; ++i) {
        value = (value << 8) | static_cast<quint8>(data[offset + i]);
    }
    return value;
}

QSizeF sizeOf(quint64 width, quint64 height)
{
    if (width == 0 || height == 0) {
        return kNoSize;
    }
    return { static_cast<double>(width), static_cast<double>(height) };
}

} // namespace header_fields
