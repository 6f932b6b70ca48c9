// The picture settings file (Data4.data) as found on disk.
#include "store/PictureSettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto choices = PictureSettingsFile::fromData(bytes);
    // Refused bytes are fine, but accepted choices must lie between 0 and one less than their
    // count: a format equal to kFormatCount already aborts.
    if (choices
        && (choices->format < 0 || choices->format >= PictureSettingsFile::kFormatCount
            || choices->compression < 0
            || choices->compression >= PictureSettingsFile::kCompressionCount)) {
        std::abort();
    }
    return 0;
}
