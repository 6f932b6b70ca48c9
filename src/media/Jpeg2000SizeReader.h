#pragma once

#include "media/PictureSizeReader.h"

// A .jp2 file: the image header box (ihdr) inside the JP2 header box, or the codestream's SIZ
// marker when the codestream comes first. A bare codestream (.j2k): its SIZ marker (image area
// minus the image offset).
class Jpeg2000SizeReader : public PictureSizeReader {
public:
    bool recognises(QByteArrayView head) const override;
    qint64 bytesNeeded() const override;
    QSizeF size(QByteArrayView data) const override;
};
