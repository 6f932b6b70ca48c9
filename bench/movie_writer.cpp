// Movie writer: encoder throughput, time from the end of capture to the finished file, and the
// peak memory of a recording (measured in a child process so each figure starts from idle).
// Run: build/dev/bench/bench_movie  (--benchmark_filter=throughput, =preset, =finish, =memory)
#include "media/MovieEncoderThread.h"
#include "media/VideoWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Callers cycle through this many pictures with a modulo, so frame 8 shows picture 0 again.
// Raising it raises the memory held by each set of frames.
constexpr int kDistinctFrames = 8;

// A busy display: soft coloured sparks drawn additively on black, drifting between frames.
QImage sparkStage(int width, int height, int index)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setPen(Qt::NoPen);
    // Every index starts from the same seed and draws the same number of random values per spark,
    // so spark i keeps its base position, size and hue in all frames. Only the drift, scaled by
    // index, differs, which gives the encoder real motion instead of unrelated pictures.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // 640 x 480 gives 1024 sparks and 1920 x 1080 gives 6912.
    const int sparks = width * height / 300;
    for (int i = 0; i < sparks; ++i) {
        // Each spark has its own constant direction and moves up to 3 pixels per index on each
        // axis: none at index 0, up to 21 at index 7. Sparks may drift past the edge, where the
        // painter clips them.
        const QPointF centre(unit(random) * width + (unit(random) - 0.5) * 6.0 * index,
            unit(random) * height + (unit(random) - 0.5) * 6.0 * index);
        const double radius = 1.5 + unit(random) * 6.0;
        QColor colour = QColor::fromHsvF(static_cast<float>(unit(random)), 0.6F, 1.0F);
        QRadialGradient glow(centre, radius);
        colour.setAlphaF(0.9F);
        glow.setColorAt(0.0, colour);
        colour.setAlphaF(0.0F);
        glow.setColorAt(1.0, colour);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
    return image;
}

// Builds a new set on each call. The memory child uses this directly, while the benchmarks in the
// parent go through cachedFrames.
std::vector<QImage> stageFrames(int width, int height)
{
    std::vector<QImage> frames;
    for (int k = 0; k < kDistinctFrames; ++k) {
        frames.push_back(sparkStage(width, height, k));
    }
    return frames;
}

const std::vector<QImage>& cachedFrames(int width, int height)
{
    static std::map<std::pair<int, int>, std::vector<QImage>> cache;
    // A new size inserts an empty vector, which the test below takes as not drawn yet. References
    // handed out earlier survive later insertions, since map elements stay in place.
    auto& frames = cache[{ width, height }];
    if (frames.empty()) {
        frames = stageFrames(width, height);
    }
    return frames;
}

// Appends frames as fast as the writer takes them: range(0) x range(1) pixels, range(2)
// threads (0 = all allowed CPUs), preset automatic for 30 fps unless `preset` is given.
void encode(benchmark::State& state, const char* preset)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::vector<QImage>& frames = cachedFrames(width, height);
    QTemporaryDir dir;
    VideoWriterOptions options;
    options.threads = static_cast<int>(state.range(2));
    // An empty preset means automatic; the label further down tests for the same emptiness.
    options.preset = QString::fromLatin1(preset);
    VideoWriter writer;
    // Opened once, ahead of the loop, so setting up the encoder is not timed. Each iteration then
    // appends one frame to the same movie.
    const EncodeResult opened
        = writer.open(dir.filePath(QStringLiteral("bench.m4v")), QSize(width, height), 30, options);
    if (!opened.ok) {
        state.SkipWithError(opened.reason.toStdString().c_str());
        return;
    }
    std::size_t k = 0;
    for (auto _ : state) {
        const EncodeResult appended = writer.append(frames[k++ % frames.size()]);
        if (!appended.ok) {
            state.SkipWithError(appended.reason.toStdString().c_str());
            return;
        }
    }
    // Draining the look-ahead belongs to the frames counted, so it stays in the time.
    writer.finish();
    const int threads = VideoWriter::threadsFor(options);
    // One item is one frame, so the reported items per second are frames per second.
    state.SetItemsProcessed(state.iterations());
    // The label shows what was really used: with no preset given it asks for the automatic one at
    // this pixel rate, for example 1920 x 1080 x 30 = 62208000 pixels a second, and the thread
    // count is the one resolved from the options.
    state.SetLabel(
        (options.preset.isEmpty() ? VideoWriter::x264PresetFor(double(width) * height * 30, threads)
                                  : options.preset)
            .toStdString()
        + " threads=" + std::to_string(threads));
}

void throughputSizes(benchmark::internal::Benchmark* bench)
{
    // Naming std::pair on the first element settles the type of the list, so the others can be
    // bare braces. With the two thread settings this makes six runs.
    for (const auto& size : { std::pair { 640, 480 }, { 1280, 720 }, { 1920, 1080 } }) {
        for (const int threads : { 1, 0 }) {
            bench->Args({ size.first, size.second, threads });
        }
    }
    // Wall-clock time is needed because the encoder may work on other threads, whose effort the
    // main thread's CPU time would not show.
    bench->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
}

void presetSizes(benchmark::internal::Benchmark* bench)
{
    bench->Args({ 1920, 1080, 1 })->Args({ 1920, 1080, 2 });
    bench->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
}

// 10 s at 30 fps of 640 x 480 captured at the display's pace through the encoder thread; the
// time measured runs from the last frame handed over to the finished file.
void finishAfterCapture(benchmark::State& state)
{
    const int width = 640;
    const int height = 480;
    const int rate = 30;
    const int frames = rate * 10;
    // Drawn before the paced loop, so the first frames are not late.
    const std::vector<QImage>& stage = cachedFrames(width, height);
    for (auto _ : state) {
        QTemporaryDir dir;
        MovieEncoderThread encoder;
        const EncodeResult started
            = encoder.start(dir.filePath(QStringLiteral("bench.m4v")), QSize(width, height), rate);
        if (!started.ok) {
            state.SkipWithError(started.reason.toStdString().c_str());
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        int full = 0;
        for (int k = 0; k < frames; ++k) {
            // Each deadline is counted from the start, not from the previous frame, so neither a
            // late wake-up nor the rounding adds up: frame 1 is due at 33333 microseconds and
            // frame 30 at exactly 1000000.
            std::this_thread::sleep_until(begin + std::chrono::microseconds(1000000LL * k / rate));
            // A full encoder is offered the same frame again after a pause, so no frame is
            // skipped. Any other answer ends the wait, and a failure shows in the result checked
            // after the end.
            while (encoder.push(stage[k % stage.size()]) == MovieEncoderThread::Push::Full) {
                ++full;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        const auto captured = std::chrono::steady_clock::now();
        encoder.finish();
        // The result is read only once the encoder reports its end. Polling every millisecond can
        // add about that much to the measured time.
        while (!encoder.hasEnded()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto done = std::chrono::steady_clock::now();
        if (!encoder.result()->ok) {
            state.SkipWithError(encoder.result()->reason.toStdString().c_str());
            return;
        }
        // The benchmark is registered with manual time, so this value is what gets reported; the
        // ten seconds of capture before it are left out.
        state.SetIterationTime(std::chrono::duration<double>(done - captured).count());
        // Counts refused pushes, each followed by a sleep of at least 1 ms. Zero means the encoder
        // kept up with the display's pace.
        state.counters["full_waits"] = full;
    }
}

// Kilobytes of a "VmHWM:"-style line of /proc/self/status.
long statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // From a line such as "VmHWM:   204800 kB" the key is cut off, the rest trimmed and split at
    // the space, leaving 204800. A file that cannot be opened or a key that is not found gives -1.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(static_cast<qsizetype>(std::strlen(key)))
                .trimmed()
                .split(' ')
                .first()
                .toLong();
        }
    }
    return -1;
}

// The child: records `seconds` of width x height at `rate` as fast as the encoder allows,
// then prints the idle and the peak resident size in kB.
int memoryChild(int width, int height, int rate, int seconds)
{
    const std::vector<QImage> stage = stageFrames(width, height);
    QTemporaryDir dir;
    // VmHWM is a high-water mark that does not fall, so it is read after the stage pictures are
    // drawn. Their memory then counts as idle, and the later reading shows only what recording
    // adds above it.
    const long idleKb = statusKb("VmHWM:");
    MovieEncoderThread encoder;
    const EncodeResult started
        = encoder.start(dir.filePath(QStringLiteral("bench.m4v")), QSize(width, height), rate);
    if (!started.ok) {
        std::fprintf(stderr, "%s\n", started.reason.toStdString().c_str());
        return 1;
    }
    for (int k = 0; k < rate * seconds; ++k) {
        // A fresh copy per frame, as every capture of the stage is a new image.
        const QImage frame = stage[k % stage.size()].copy();
        // With no pacing between frames, this refusal is the only brake, so frames pile up as far
        // as the encoder lets them.
        while (encoder.push(frame) == MovieEncoderThread::Push::Full) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    encoder.finish();
    while (!encoder.hasEnded()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!encoder.result()->ok) {
        std::fprintf(stderr, "%s\n", encoder.result()->reason.toStdString().c_str());
        return 1;
    }
    // The parent splits this line at the space, idle first and peak second, so nothing else may be
    // printed to standard output. Errors go to standard error, which the parent shows as the
    // reason for skipping.
    std::printf("%ld %ld\n", idleKb, statusKb("VmHWM:"));
    return 0;
}

// Absolute path of this program, set in main before the benchmarks run, so that peakMemory can
// start it again as the child.
std::string g_self;

// Peak resident memory above idle of a recording at 1280 x 720, 30 fps, range(0) seconds.
void peakMemory(benchmark::State& state)
{
    // Seconds come first here, unlike encode, where range(0) is the width.
    const int seconds = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    for (auto _ : state) {
        QProcess child;
        // The order is the one main passes on to memoryChild: width, height, rate, seconds. With
        // the program name this makes the six arguments main tests for.
        child.start(QString::fromStdString(g_self),
            { QStringLiteral("--memory-child"), QString::number(width), QString::number(height),
                QStringLiteral("30"), QString::number(seconds) });
        // Waits up to ten minutes. A child that cannot start or does not finish in time fails here
        // too.
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError(child.readAllStandardError().toStdString().c_str());
            return;
        }
        // value() gives an empty text for a missing figure, which becomes 0. For "204800 307200"
        // the counters are 200 idle, 300 peak and 100 for the recording.
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        const double idle = figures.value(0).toDouble() / 1024.0;
        const double peak = figures.value(1).toDouble() / 1024.0;
        state.counters["idle_MB"] = idle;
        state.counters["peak_MB"] = peak;
        state.counters["recording_MB"] = peak - idle;
    }
    // The program's own estimate for the same size and rate, placed beside the measured figure for
    // comparison.
    state.counters["estimate_MB"]
        = double(MovieEncoderThread::peakMemoryBytes(QSize(width, height), 30)) / (1024.0 * 1024.0);
}

// A fixed piece of single-threaded pixel work to compare runs on a busy machine with.
void reference(benchmark::State& state)
{
    const QImage& frame = cachedFrames(1920, 1080).front();
    for (auto _ : state) {
        // Source and target formats differ, so each iteration converts every pixel into a new
        // image.
        QImage converted = frame.convertToFormat(QImage::Format_RGBA8888);
        benchmark::DoNotOptimize(converted.bits());
    }
}

} // namespace

BENCHMARK(reference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, throughput, "")->Apply(throughputSizes);
BENCHMARK_CAPTURE(encode, preset_ultrafast, "ultrafast")->Apply(presetSizes);
BENCHMARK_CAPTURE(encode, preset_superfast, "superfast")->Apply(presetSizes);
BENCHMARK_CAPTURE(encode, preset_veryfast, "veryfast")->Apply(presetSizes);
BENCHMARK_CAPTURE(encode, preset_faster, "faster")->Apply(presetSizes);
BENCHMARK_CAPTURE(encode, preset_fast, "fast")->Apply(presetSizes);
BENCHMARK_CAPTURE(encode, preset_medium, "medium")->Apply(presetSizes);
// One iteration is enough, as each takes at least the ten seconds of capture.
BENCHMARK(finishAfterCapture)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(peakMemory)
    ->Args({ 5, 1280, 720 })
    ->Args({ 30, 1280, 720 })
    ->Args({ 5, 640, 480 })
    ->Args({ 5, 1920, 1080 })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Tested before the benchmark library sees the arguments, so the child records and exits
    // without running any benchmark.
    if (argc == 6 && std::strcmp(argv[1], "--memory-child") == 0) {
        return memoryChild(
            std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    }
    g_self = QFile::decodeName(argv[0]).toStdString();
    g_self = QFileInfo(QString::fromStdString(g_self)).absoluteFilePath().toStdString();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
