// The backdrop reader (the size bound, then Qt's decoders) and the fitting, given any bytes.
#include "media/Backdrop.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const DecodedBackdrop read = BackdropReader::read(&buffer);
    if (read.outcome == DecodedBackdrop::Outcome::Read) {
        // The product is taken in 64 bits, so two large int sides cannot overflow before they are
        // compared with the bound.
        if (read.image.isNull()
            || static_cast<qint64>(read.image.width()) * read.image.height()
                > BackdropReader::kMaxPixels) {
            std::abort();
        }
        // The small fixed frame keeps the fitting cheap whatever the picture's shape, and 30
        // percent dimming makes that step run too.
        const QImage frame = backdropFrame(read.image, QSize(64, 48), BackdropFit::Fill, 30);
        if (frame.size() != QSize(64, 48)) {
            std::abort();
        }
    }
    return 0;
}
