#include "media/ImageSizeProbe.h"

#include "files/RegularFile.h"
#include "media/HeaderFields.h"
#include "media/Jpeg2000SizeReader.h"
#include "media/PdfSizeReader.h"
#include "media/PsdSizeReader.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <initializer_list>

namespace {

using header_fields::kNoSize;
using header_fields::sizeOf;

// --- Reading the file ---------------------------------------------------------------------

// Up to maxBytes from the file, in pieces: the buffer grows with what the file holds, not
// with the limit.
QByteArray readUpTo(QFile& file, qint64 maxBytes)
{
    constexpr qint64 kPieceBytes = 64 * 1024;
    QByteArray data;
    const qint64 size = file.size();
    if (size > 0) {
        data.reserve(static_cast<qsizetype>(std::min(size, maxBytes)));
    }
    while (data.size() < maxBytes) {
        const QByteArray piece = file.read(std::min(kPieceBytes, maxBytes - data.size()));
        if (piece.isEmpty()) {
            break;
        }
        data.append(piece);
    }
    return data;
}

// --- Formats Qt reads ---------------------------------------------------------------------

QSizeF readerSize(QIODevice& device)
{
    QImageReader reader(&device);
    if (!reader.canRead()) {
        return kNoSize;
    }
    // Every frame of an animation is drawn on the one canvas the first size gives. The TIFF
    // handler moves to its next page only once it has counted them.
    const int count = reader.supportsAnimation() ? 1 : std::max(1, reader.imageCount());
    int width = 0;
    int height = 0;
    for (int index = 0; index < std::min(count, ImageSizeProbe::kMaxImages); ++index) {
        QSize size = reader.size();
        const bool fromHeader = size.isValid();
        if (!fromHeader) {
            // A handler that cannot tell the size without decoding; read() moves on to the
            // next image by itself in some handlers, so only this one counts.
            size = reader.read().size();
        }
        if (size.isValid()) {
            width = std::max(width, size.width());
            height = std::max(height, size.height());
        }
        if (!fromHeader || index + 1 >= count || !reader.jumpToNextImage()) {
            break;
        }
    }
    return sizeOf(static_cast<quint64>(width), static_cast<quint64>(height));
}

} // namespace

bool ImageSizeProbe::isJpeg2000(QByteArrayView head)
{
    return Jpeg2000SizeReader().recognises(head);
}

bool ImageSizeProbe::isPsd(QByteArrayView head)
{
    return PsdSizeReader().recognises(head);
}

bool ImageSizeProbe::isPdf(QByteArrayView head)
{
    return PdfSizeReader().recognises(head);
}

QSizeF ImageSizeProbe::jpeg2000Size(QByteArrayView data)
{
    return Jpeg2000SizeReader().size(data);
}

QSizeF ImageSizeProbe::psdSize(QByteArrayView data)
{
    return PsdSizeReader().size(data);
}

QSizeF ImageSizeProbe::pdfSize(QByteArrayView data)
{
    return PdfSizeReader().size(data);
}

QSizeF ImageSizeProbe::getImageSize(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path)) {
        return kNoSize;
    }
    static const Jpeg2000SizeReader jpeg2000;
    static const PsdSizeReader psd;
    static const PdfSizeReader pdf;
    const QByteArray head = file.peek(16);
    for (const PictureSizeReader* reader :
        std::initializer_list<const PictureSizeReader*> { &jpeg2000, &psd, &pdf }) {
        if (reader->recognises(head)) {
            return reader->size(readUpTo(file, reader->bytesNeeded()));
        }
    }
    return readerSize(file);
}
