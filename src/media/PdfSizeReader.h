#pragma once

#include "media/PictureSizeReader.h"

// The MediaBox of a PDF's first page, found through the trailer's /Root, the page tree's first
// /Kids and inherited down the tree; when that chain cannot be followed in the uncompressed text
// the first MediaBox written in the file counts. The whole file is wanted, up to a limit.
class PdfSizeReader : public PictureSizeReader {
public:
    bool recognises(QByteArrayView head) const override;
    qint64 bytesNeeded() const override;
    QSizeF size(QByteArrayView data) const override;
};
