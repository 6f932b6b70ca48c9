// The header parsers of the image size probe (JPEG 2000, PSD, PDF), given any bytes.
#include "media/ImageSizeProbe.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const QSizeF& size)
{
    if (!(size.width() >= 0.0) || !(size.height() >= 0.0) || !std::isfinite(size.width())
        || !std::isfinite(size.height())) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    check(ImageSizeProbe::jpeg2000Size(bytes));
    check(ImageSizeProbe::psdSize(bytes));
    check(ImageSizeProbe::pdfSize(bytes));
    return 0;
}
