#pragma once

#include <QByteArrayView>
#include <QSizeF>
#include <QString>

// Measures picture files before the Open command (and the drop view) accepts them. Nothing
// is decoded beyond what a size needs. Usable without an application object and from any
// thread.
//
// Sizes are in pixels (PDF: points, which the platform draws one to one at 72 dpi). Every
// failure, a missing or unreadable file, a foreign format or a truncated or damaged header,
// measures 0 × 0; the parsers check every offset against the data they are given. Only
// regular files are read: a named pipe, device, socket or folder, also behind a link,
// measures 0 × 0 at once, without a blocking open or read. The work on a PDF is linear in the
// bytes read (one pass to index its objects, at most 128 lookups of at most 1 MiB each).
class ImageSizeProbe {
public:
    // Header bytes read for JPEG 2000 and PSD: the JP2 header box sits in front of the
    // codestream, after at most a few small boxes.
    static constexpr qint64 kMaxHeaderBytes = 1024 * 1024;
    // A PDF is read whole up to this size; of a larger one only the start is searched.
    static constexpr qint64 kMaxPdfBytes = 64 * 1024 * 1024;
    // Pages of a multi-image file that are looked at.
    static constexpr int kMaxImages = 4096;

    // The largest width and, separately, the largest height over all images in the file, so
    // the two may come from different pages of a multi-page TIFF. The format is told by the
    // content, not the name: JPEG 2000 (.jp2 boxes or a bare codestream) and PSD/PSB from
    // their headers, PDF from its first page's MediaBox, everything else through
    // QImageReader (BMP, GIF, JPEG, PNG, TIFF and the other formats Qt reads). An animated
    // GIF counts with its canvas.
    static QSizeF getImageSize(const QString& path);

    // The parsers, given the file's first bytes (all of it for PDF); each format is a
    // PictureSizeReader of its own (Jpeg2000SizeReader, PsdSizeReader, PdfSizeReader).

    // .jp2 file: the image header box (ihdr) inside the JP2 header box, or the codestream's
    // SIZ marker when the codestream comes first. A bare codestream (.j2k): its SIZ marker
    // (image area minus the image offset).
    static QSizeF jpeg2000Size(QByteArrayView data);
    // PSD (version 1) and PSB (version 2) file header: the canvas size.
    static QSizeF psdSize(QByteArrayView data);
    // The MediaBox of the first page, found through the trailer's /Root, the page tree's
    // first /Kids and inherited down the tree; when that chain cannot be followed in the
    // uncompressed text (objects packed into compressed object streams, a damaged file) the
    // first MediaBox written in the file counts. /Rotate and /UserUnit are not applied.
    static QSizeF pdfSize(QByteArrayView data);

    static bool isJpeg2000(QByteArrayView head);
    static bool isPsd(QByteArrayView head);
    static bool isPdf(QByteArrayView head);
};
