// Numbers read from the text of the tables and files.
#include "store/StoredText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const double number = StoredText::leadingNumber(text);
    const float value = StoredText::leadingFloat(text);
    const qint64 whole = StoredText::leadingInteger(text);
    // Always a finite number; the integer never lies farther from it than its fraction.
    if (!std::isfinite(number) || !std::isfinite(value)) {
        std::abort();
    }
    if (std::fabs(number) < 1e15 && std::fabs(number - static_cast<double>(whole)) >= 1.0) {
        std::abort();
    }
    return 0;
}
