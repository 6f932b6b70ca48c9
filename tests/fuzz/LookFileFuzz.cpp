// Look files (starbloom-render --look) as users write them.
#include "render/LookFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto look = starbloom::render::LookFile::parse(text, &why);
    if (!look) {
        // A refusal always says which line.
        if (why.rfind("line ", 0) != 0 || why.find('\n') != std::string::npos) {
            std::abort();
        }
        return 0;
    }
    for (const float p : look->positions) {
        if (!std::isfinite(p)) {
            std::abort();
        }
    }
    // What is accepted prints and reads back unchanged.
    const auto again
        = starbloom::render::LookFile::parse(starbloom::render::LookFile::format(*look), nullptr);
    if (!again || !(*again == *look)) {
        std::abort();
    }
    return 0;
}
