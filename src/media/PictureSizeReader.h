#pragma once

#include <QByteArrayView>
#include <QSizeF>
#include <QtGlobal>

// One picture format whose size is read from the file's first bytes, without decoding.
class PictureSizeReader {
public:
    virtual ~PictureSizeReader() = default;

    // The file starts as this format's files do (at most 16 bytes are looked at).
    virtual bool recognises(QByteArrayView head) const = 0;
    // Bytes of the file the size needs at most.
    virtual qint64 bytesNeeded() const = 0;
    // The size from those bytes; 0 × 0 when they are damaged, truncated or foreign.
    virtual QSizeF size(QByteArrayView data) const = 0;
};
