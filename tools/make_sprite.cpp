// Writes the particle sprite "tspark" as a PNG: make_sprite [output.png]

#include "make_sprite.h"

#include <QImage>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const char* output = argc > 1 ? argv[1] : "resources/images/tspark.png";
    const int size = starbloom::tools::kSparkSize;
    const auto pixels = starbloom::tools::makeSparkPixels(size);
    // This format takes R, G, B, A bytes with straight alpha, as makeSparkPixels lays them out.
    QImage image(size, size, QImage::Format_RGBA8888);
    for (int y = 0; y < size; ++y) {
        // The source rows are packed: at 16 texels each is 64 bytes, so row 2 starts at 128.
        // scanLine() finds the image's own row.
        std::memcpy(image.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * size * 4,
            static_cast<std::size_t>(size) * 4);
    }
    if (!image.save(QString::fromLocal8Bit(output), "PNG")) {
        std::fprintf(stderr, "make_sprite: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
