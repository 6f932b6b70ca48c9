// Frame cost of the particle engine (step + render of one 60 Hz frame at 640 x 480) for the
// starting display and a stress display, and the same particles drawn the way a plain
// QPainter program would, for comparison.

#include "FireworksTree.h"
#include "particles/Renderer.h"
#include "particles/Simulation.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <unistd.h>
#include <vector>

namespace {

using namespace starbloom::particles;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kWarmUpSeconds = 10.0;

enum Scene { Starting = 0, Stress = 1 };

QImage sparkImage()
{
    QImage image(QStringLiteral(STARBLOOM_TSPARK_PNG));
    return image.convertToFormat(QImage::Format_RGBA8888);
}

std::shared_ptr<const Sprite> sparkSprite()
{
    const QImage image = sparkImage();
    if (image.isNull()) {
        std::fprintf(stderr, "bench_particles: %s missing, using the computed sprite\n",
            STARBLOOM_TSPARK_PNG);
        return testing::sparkSprite();
    }
    return Sprite::fromRgba8(
        image.width(), image.height(), image.constBits(), image.bytesPerLine());
}

std::unique_ptr<Simulation> warmedUp(Scene scene)
{
    auto sprite = sparkSprite();
    auto simulation = std::make_unique<Simulation>(
        scene == Starting ? testing::fireworksLayer(sprite) : testing::stressLayer(sprite));
    for (int i = 0; i < static_cast<int>(kWarmUpSeconds / kFrame); ++i) {
        simulation->step(kFrame);
    }
    return simulation;
}

double residentMiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE))
        / (1024.0 * 1024.0);
}

struct Canvas {
    Canvas()
        : pixels(static_cast<std::size_t>(testing::kStageWidth * testing::kStageHeight * 4))
    {
        target.pixels = pixels.data();
        target.width = testing::kStageWidth;
        target.height = testing::kStageHeight;
        target.strideBytes = testing::kStageWidth * 4;
        target.order = PixelOrder::Bgra8888;
        // As on the stage: each frame is drawn on from the one before.
        target.keepsLastFrame = true;
    }
    std::vector<std::uint8_t> pixels;
    RenderTarget target;
};

// One 60 Hz frame: step and render. Args: scene, threads (0 = all cores).
void BM_Frame(benchmark::State& state)
{
    const auto scene = static_cast<Scene>(state.range(0));
    auto simulation = warmedUp(scene);
    Renderer renderer(static_cast<int>(state.range(1)));
    Canvas canvas;
    double live = 0;
    for (auto _ : state) {
        simulation->step(kFrame);
        renderer.render(*simulation, canvas.target);
        benchmark::DoNotOptimize(canvas.pixels.data());
        live += static_cast<double>(simulation->liveCount());
    }
    state.counters["live"] = live / static_cast<double>(state.iterations());
    state.counters["threads"] = renderer.threadCount();
    if (scene == Stress) {
        state.counters["rss_MiB"] = residentMiB();
    }
}

// The step alone, with its phases.
void BM_Step(benchmark::State& state)
{
    auto simulation = warmedUp(static_cast<Scene>(state.range(0)));
    StepProfile sum;
    for (auto _ : state) {
        simulation->step(kFrame);
        const StepProfile& p = simulation->lastStepProfile();
        sum.emitSeconds += p.emitSeconds;
        sum.integrateSeconds += p.integrateSeconds;
        sum.ageSeconds += p.ageSeconds;
        sum.cullSeconds += p.cullSeconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["emit_us"] = sum.emitSeconds / n * 1e6;
    state.counters["integrate_us"] = sum.integrateSeconds / n * 1e6;
    state.counters["age_us"] = sum.ageSeconds / n * 1e6;
    state.counters["cull_us"] = sum.cullSeconds / n * 1e6;
    state.counters["live"] = static_cast<double>(simulation->liveCount());
}

// Rendering alone (the step is not timed). Args: scene, threads.
void BM_Render(benchmark::State& state)
{
    auto simulation = warmedUp(static_cast<Scene>(state.range(0)));
    Renderer renderer(static_cast<int>(state.range(1)));
    Canvas canvas;
    for (auto _ : state) {
        state.PauseTiming();
        simulation->step(kFrame);
        state.ResumeTiming();
        renderer.render(*simulation, canvas.target);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
    state.counters["live"] = static_cast<double>(simulation->liveCount());
}

// Rendering alone on one thread, light cut at full intensity (0) or soft highlights (1), to
// weigh what the shoulder costs. Args: scene, highlights.
void BM_RenderHighlights(benchmark::State& state)
{
    auto simulation = warmedUp(static_cast<Scene>(state.range(0)));
    Renderer renderer(1);
    Canvas canvas;
    canvas.target.highlights = state.range(1) == 0 ? Highlights::Clip : Highlights::Soft;
    for (auto _ : state) {
        state.PauseTiming();
        simulation->step(kFrame);
        state.ResumeTiming();
        renderer.render(*simulation, canvas.target);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

// One frame (step and render) as in the running program, which waits most of each frame
// period: before each frame 8 MiB of other data pass through the caches (the window system's
// and the event loop's share of the frame), then the thread waits 15 ms. Args: scene, wait:
// 0 none, 1 asleep (as the program does), 2 busy on its own, touching no memory; 1 and 2
// show what other work on the machine leaves of the renderer's data in the shared cache.
void BM_FrameAfterWait(benchmark::State& state)
{
    auto simulation = warmedUp(static_cast<Scene>(state.range(0)));
    Renderer renderer(1);
    Canvas canvas;
    std::vector<std::uint64_t> other(std::size_t { 1 } << 20);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::uint64_t& v : other) {
            sum += v;
            v = sum;
        }
        if (state.range(1) == 1) {
            usleep(15000);
        } else if (state.range(1) == 2) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(15000);
            while (std::chrono::steady_clock::now() < until) { }
        }
        state.ResumeTiming();
        simulation->step(kFrame);
        renderer.render(*simulation, canvas.target);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
    benchmark::DoNotOptimize(sum);
    state.counters["live"] = static_cast<double>(simulation->liveCount());
}

// The same particles drawn as most Qt programs would: one drawImage per particle with a
// freshly tinted copy of the sprite, Plus composition, opacity and a transform.
void BM_QPainterReference(benchmark::State& state)
{
    auto simulation = warmedUp(static_cast<Scene>(state.range(0)));
    const QImage sprite = sparkImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage frame(testing::kStageWidth, testing::kStageHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        simulation->step(kFrame);
        state.ResumeTiming();
        frame.fill(Qt::black);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        simulation->forEachParticle([&](const ParticleState& p) {
            if (p.sprite == nullptr) {
                return;
            }
            QImage tinted = sprite.copy();
            for (int y = 0; y < tinted.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
                for (int x = 0; x < tinted.width(); ++x) {
                    const QRgb c = line[x];
                    line[x] = qRgba(static_cast<int>(static_cast<float>(qRed(c)) * p.color.r),
                        static_cast<int>(static_cast<float>(qGreen(c)) * p.color.g),
                        static_cast<int>(static_cast<float>(qBlue(c)) * p.color.b), qAlpha(c));
                }
            }
            QTransform transform;
            transform.translate(p.position.x, testing::kStageHeight - p.position.y);
            transform.rotateRadians(-p.angle);
            transform.scale(p.scale, p.scale);
            transform.translate(-tinted.width() / 2.0, -tinted.height() / 2.0);
            painter.setTransform(transform);
            painter.setOpacity(p.color.a);
            painter.drawImage(0, 0, tinted);
        });
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["live"] = static_cast<double>(simulation->liveCount());
}

} // namespace

BENCHMARK(BM_Frame)
    ->ArgNames({ "scene", "threads" })
    ->Args({ Starting, 1 })
    ->Args({ Starting, 0 })
    ->Args({ Stress, 1 })
    ->Args({ Stress, 0 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Step)->ArgName("scene")->Arg(Starting)->Arg(Stress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render)
    ->ArgNames({ "scene", "threads" })
    ->Args({ Starting, 1 })
    ->Args({ Stress, 1 })
    ->Args({ Stress, 2 })
    ->Args({ Stress, 8 })
    ->Args({ Stress, 0 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderHighlights)
    ->ArgNames({ "scene", "highlights" })
    ->Args({ Starting, 0 })
    ->Args({ Starting, 1 })
    ->Args({ Stress, 0 })
    ->Args({ Stress, 1 })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAfterWait)
    ->ArgNames({ "scene", "wait" })
    ->Args({ Starting, 0 })
    ->Args({ Starting, 1 })
    ->Args({ Starting, 2 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_QPainterReference)
    ->ArgName("scene")
    ->Arg(Starting)
    ->Arg(Stress)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
