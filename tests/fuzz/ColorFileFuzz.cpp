// The background colour file (Data6.data) as found on disk.
#include "store/ColorFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool isComponent(double value)
{
    // Both comparisons are false for NaN, so a component that is not a number fails just like one
    // out of range.
    return value >= 0.0 && value <= 1.0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<StoredColor> color = ColorFile::fromData(bytes);
    // Refusing the bytes is a valid outcome; only an accepted colour has to pass.
    if (color
        && !(isComponent(color->red) && isComponent(color->green) && isComponent(color->blue)
            && isComponent(color->alpha))) {
        std::abort();
    }
    return 0;
}
