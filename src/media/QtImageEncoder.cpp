#include "media/QtImageEncoder.h"

#include "media/PixelConversion.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

// Compression value of Qt's TIFF writer that selects LZW.
constexpr int kTiffLzw = 1;

// Capture formats carry alpha even when every pixel is opaque; dropping it spares a quarter
// of the TIFF data.
QImage withoutNeedlessAlpha(const QImage& image)
{
    if (image.hasAlphaChannel() && !hasTranslucentPixels(image)) {
        return image.convertToFormat(QImage::Format_RGB32);
    }
    return image;
}

} // namespace

QtImageEncoder::QtImageEncoder(Kind kind)
    : m_kind(kind)
{
}

EncodeResult QtImageEncoder::encode(
    const QImage& image, float /*compressionFactor*/, QByteArray& out) const
{
    out.clear();
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);

    QImageWriter writer;
    writer.setDevice(&buffer);
    bool written = false;
    switch (m_kind) {
    case Kind::Bmp:
        writer.setFormat("bmp");
        written = writer.write(flattenedOnBlack(image).convertToFormat(QImage::Format_RGB32));
        break;
    case Kind::Tiff:
        writer.setFormat("tiff");
        writer.setCompression(kTiffLzw);
        written = writer.write(withoutNeedlessAlpha(image));
        break;
    }
    buffer.close();
    if (!written) {
        out.clear();
        return EncodeResult::failure(
            QStringLiteral("%1 encoding failed: %2")
                .arg(QString::fromLatin1(writer.format().toUpper()), writer.errorString()));
    }
    return EncodeResult::success();
}
