#pragma once

#include "media/PictureSizeReader.h"

// PSD (version 1) and PSB (version 2) file header: the canvas size.
class PsdSizeReader : public PictureSizeReader {
public:
    bool recognises(QByteArrayView head) const override;
    qint64 bytesNeeded() const override;
    QSizeF size(QByteArrayView data) const override;
};
