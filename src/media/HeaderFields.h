#pragma once

#include <QByteArrayView>
#include <QSizeF>

#include <optional>

// Small helpers the header readers share.
namespace header_fields {

// What every failure measures.
inline const QSizeF kNoSize(0.0, 0.0);

// The unsigned big-endian number of `bytes` bytes at offset, or nothing past the data's end.
std::optional<quint64> bigEndian(QByteArrayView data, qsizetype offset, qsizetype bytes);

// A size of whole pixels; 0 × 0 when either side is 0.
QSizeF sizeOf(quint64 width, quint64 height);

} // namespace header_fields
