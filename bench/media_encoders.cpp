// Encoding time and file size of each picture format on a busy stage snapshot.
// Run: build/dev/bench/bench_media  (add --benchmark_filter=1920 for the large stage only)
#include "media/PictureWriter.h"

#include <QPainter>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <utility>

namespace {

// Black stage with one soft coloured dot per 150 pixels, drawn additively like sparks.
QImage busyStage(int width, int height)
{
    // The raster painter blends straight into premultiplied ARGB, so the thousands of additive
    // draws below need no format conversion.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setPen(Qt::NoPen);
    // The seed is fixed, so each run of the same build draws the same dots and the times and file
    // sizes of the formats can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Whole-number division: 640 x 480 gives 2048 dots and 1920 x 1080 gives 13824.
    const int dots = width * height / 150;
    for (int i = 0; i < dots; ++i) {
        const QPointF centre(unit(random) * width, unit(random) * height);
        const double radius = 1.5 + unit(random) * 6.0;
        QColor colour = QColor::fromHsvF(static_cast<float>(unit(random)), 0.6F, 1.0F);
        QRadialGradient glow(centre, radius);
        colour.setAlphaF(0.9F);
        // Only the alpha changes between the two stops, from 0.9 to 0, so a dot fades out at its
        // rim without shifting hue.
        glow.setColorAt(0.0, colour);
        colour.setAlphaF(0.0F);
        glow.setColorAt(1.0, colour);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
    return image;
}

// Draws each stage size once and hands the same picture to every format. The reference stays valid
// when other sizes are added, because a std::map does not move its elements.
const QImage& stage(int width, int height)
{
    static std::map<std::pair<int, int>, QImage> cache;
    auto& image = cache[{ width, height }];
    // Looking up a new size inserts a null image, which marks it as not drawn yet.
    if (image.isNull()) {
        image = busyStage(width, height);
    }
    return image;
}

void encode(benchmark::State& state, PictureFormat format, float factor)
{
    // Fetched before the loop, so drawing the stage is never part of the encoding time.
    const QImage& image = stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QByteArray out;
    for (auto _ : state) {
        const EncodeResult result = encodePicture(image, format, factor, out);
        if (!result.ok) {
            state.SkipWithError(result.reason.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // The picture is the same in each iteration, so the size left by the last one stands for the
    // run.
    state.counters["file_bytes"] = static_cast<double>(out.size());
}

// The order is width, then height, as encode reads them from range(0) and range(1).
void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Args({ 640, 480 })->Args({ 1920, 1080 })->Unit(benchmark::kMillisecond);
}

} // namespace

// The second argument becomes part of the name, as in encode/bmp/1920/1080, which is what a filter
// such as 1920 matches.
BENCHMARK_CAPTURE(encode, bmp, PictureFormat::Bmp, 1.0F)->Apply(sizes);
BENCHMARK_CAPTURE(encode, gif, PictureFormat::Gif, 1.0F)->Apply(sizes);
BENCHMARK_CAPTURE(encode, jpeg_100, PictureFormat::Jpeg, 1.0F)->Apply(sizes);
BENCHMARK_CAPTURE(encode, jpeg_80, PictureFormat::Jpeg, 0.8F)->Apply(sizes);
BENCHMARK_CAPTURE(encode, jp2_lossless, PictureFormat::Jpeg2000, 1.0F)->Apply(sizes);
BENCHMARK_CAPTURE(encode, jp2_80, PictureFormat::Jpeg2000, 0.8F)->Apply(sizes);
BENCHMARK_CAPTURE(encode, png, PictureFormat::Png, 1.0F)->Apply(sizes);
BENCHMARK_CAPTURE(encode, tiff, PictureFormat::Tiff, 1.0F)->Apply(sizes);

BENCHMARK_MAIN();
