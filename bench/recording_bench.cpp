// Recording a movie from the running program (offscreen platform, a temporary data folder):
//   FrameRenderCost/W/H what the recording's renderer thread spends per frame of a W x H stage:
//                      stepping its copy of the simulation on by one frame at 30 fps and
//                      drawing it (encoding not counted); FrameCopyReference/W/H copies a
//                      frame of the same size.
//   CaptureToFile      640 x 480 at 30 fps for 10 s through the dialog's path: seconds from the
//                      writing moment (length + 1.0 s) to the finished file.
//   CreateToFile/W/H/L/B a recording of L seconds of a W x H stage at 30 fps through the
//                      dialog's path, of the starting display (B = 0) or a busy one (B = 1: 5
//                      rockets a second, bursts living 10 s, 500 glitter carriers a second
//                      living 5 s): seconds from Create to the finished file, that time over
//                      the movie's length, and the process's peak memory above idle. Run each
//                      in its own process (--benchmark_filter=CreateToFile/640/480/10/0), the
//                      peak is the process's.
//   PeakRss/L          a recording of L seconds at 1280 x 720, 24 fps: resident memory before,
//                      the peak, and the peak above idle. Run each length in its own process
//                      (--benchmark_filter=PeakRss/5/, then PeakRss/30/), the peak is the
//                      process's.
#include "app/AppDelegate.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "emitter/EmitterSlider.h"
#include "emitter/FireworksController.h"
#include "movie/MovieController.h"
#include "movie/MovieRecorder.h"
#include "movie/RecordingRenderer.h"
#include "particles/Renderer.h"
#include "render/FrameClock.h"
#include "stage/StageSize.h"
#include "state/AppState.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QTemporaryDir* g_home = nullptr;
std::unique_ptr<AppDelegate> g_app;

AppDelegate& app()
{
    if (!g_app) {
        g_app = std::make_unique<AppDelegate>();
        g_app->launch();
    }
    return *g_app;
}

void setStage(int width, int height)
{
    Ui::MainWindow& ui = app().window()->ui();
    ui.stageWidthField->setText(QString::number(width));
    ui.stageHeightField->setText(QString::number(height));
    app().stageSize()->setFireworksViewSize();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Kilobytes of a /proc/self/status line ("VmRSS", "VmHWM").
double statusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

void runEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// A whole recording through chooseFileAndRecord with the save panel answered; returns the seconds
// from the writing moment to the finished file, or a negative number when it failed. `total` gets
// the seconds from the call to the finished file.
double record(const QString& path, const MovieSettings& settings, double* total = nullptr)
{
    MovieRecorder& recorder = *app().movieRecorder();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* panel = qobject_cast<QFileDialog*>(w);
                panel != nullptr && panel->isVisible()) {
                answer.stop();
                // selectFile leaves the name field alone while it has the focus.
                if (QWidget* focus = panel->focusWidget(); focus != nullptr) {
                    focus->clearFocus();
                }
                panel->selectFile(path);
                static_cast<QDialog*>(panel)->accept();
            }
        }
    });
    answer.start(10);
    QFile::remove(path);
    QElapsedTimer sinceWriting;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!sinceWriting.isValid() && recorder.phase() == MovieRecorder::Phase::Writing) {
            sinceWriting.start();
        }
    });
    watch.start(1);
    bool ok = false;
    QEventLoop loop;
    QObject::connect(&recorder, &MovieRecorder::recordingEnded, &loop, [&](bool done) {
        ok = done;
        loop.quit();
    });
    QElapsedTimer sinceCreate;
    sinceCreate.start();
    recorder.chooseFileAndRecord(settings);
    loop.exec();
    if (total != nullptr) {
        *total = static_cast<double>(sinceCreate.nsecsElapsed()) / 1e9;
    }
    const double seconds
        = sinceWriting.isValid() ? static_cast<double>(sinceWriting.nsecsElapsed()) / 1e9 : 0.0;
    return ok ? seconds : -1.0;
}

void FrameRenderCost(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    setStage(w, h);
    runEvents(1000);
    const RecordingSource source = app().movieRecorder()->takeSource({ 30, 10.0, false, 2.0 });
    if (source.frameSize != QSize(w, h)) {
        state.SkipWithError("the stage is not at the benchmark's size");
        return;
    }
    starbloom::particles::Simulation simulation = source.simulation;
    starbloom::render::FrameClock clock({ source.framesPerSecond, 1 });
    starbloom::particles::Renderer renderer;
    std::int64_t frame = 0;
    for (auto _ : state) {
        clock.advanceToFrame(simulation, ++frame);
        const QImage image = RecordingRenderer::draw(source, simulation, renderer);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["frames"] = static_cast<double>(frame);
}
BENCHMARK(FrameRenderCost)
    ->Args({ 640, 480 })
    ->Args({ 1920, 1080 })
    ->Args({ 3000, 2000 })
    ->Unit(benchmark::kMillisecond);

void FrameCopyReference(benchmark::State& state)
{
    QImage frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
        QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    for (auto _ : state) {
        QImage copy = frame.copy();
        benchmark::DoNotOptimize(copy.bits());
    }
}
BENCHMARK(FrameCopyReference)
    ->Args({ 640, 480 })
    ->Args({ 1920, 1080 })
    ->Unit(benchmark::kMillisecond);

void CaptureToFile(benchmark::State& state)
{
    setStage(640, 480);
    const QString path = g_home->filePath(QStringLiteral("ten.m4v"));
    for (auto _ : state) {
        const double seconds = record(path, { 30, 10.0, false, 2.0 });
        if (seconds < 0) {
            state.SkipWithError("the movie was not written");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(CaptureToFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void CreateToFile(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const double length = static_cast<double>(state.range(2));
    setStage(w, h);
    if (state.range(3) != 0) {
        FireworksController& fire = *app().firecontroller();
        fire.slider(SliderId::RocketBirth)->setFloatValue(50.0F);
        fire.slider(SliderId::ExplodeLife)->setFloatValue(100.0F);
        fire.slider(SliderId::SparkleBirth)->setFloatValue(50.0F);
        fire.slider(SliderId::SparkleLife)->setFloatValue(50.0F);
        fire.slidersMoved();
        // The display fills up before the movie starts.
        runEvents(3000);
    }
    runEvents(1000);
    const double idle = statusMegabytes("VmRSS");
    const QString path = g_home->filePath(QStringLiteral("create.m4v"));
    for (auto _ : state) {
        double total = 0;
        if (record(path, { 30, length, false, 2.0 }, &total) < 0) {
            state.SkipWithError("the movie was not written");
            return;
        }
        state.SetIterationTime(total);
        state.counters["over_length"] = total / length;
        state.counters["frames"] = static_cast<double>(app().movieRecorder()->countTimes());
    }
    const double peak = statusMegabytes("VmHWM");
    state.counters["peak_MB"] = peak;
    state.counters["above_idle_MB"] = peak - idle;
}
BENCHMARK(CreateToFile)
    ->Args({ 640, 480, 10, 0 })
    ->Args({ 1920, 1080, 10, 0 })
    ->Args({ 3000, 2000, 10, 0 })
    ->Args({ 640, 480, 10, 1 })
    ->Args({ 1920, 1080, 10, 1 })
    ->Args({ 3000, 2000, 10, 1 })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void PeakRss(benchmark::State& state)
{
    setStage(1280, 720);
    runEvents(2000);
    const double idle = statusMegabytes("VmRSS");
    const QString path = g_home->filePath(QStringLiteral("rss.m4v"));
    for (auto _ : state) {
        if (record(path, { 24, static_cast<double>(state.range(0)), false, 2.0 }) < 0) {
            state.SkipWithError("the movie was not written");
            return;
        }
    }
    const double peak = statusMegabytes("VmHWM");
    state.counters["idle_MB"] = idle;
    state.counters["peak_MB"] = peak;
    state.counters["above_idle_MB"] = peak - idle;
    // What the movie dialog's memory label promises for this stage and rate.
    state.counters["label_MB"] = MovieController::memoryMegabytes(1280, 720, 24);
}
BENCHMARK(PeakRss)->Arg(5)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    g_home = &home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    Application::configure(application);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_app.reset();
    return 0;
}
