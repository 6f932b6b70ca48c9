// The stage snapshot that pictures take once and movies once per frame: from the window's
// own capture (the whole stage on screen) and from the stage's rendering (a stage larger
// than the screen), on a display full of sparks.
#include "app/Application.h"
#include "app/MainWindow.h"
#include "emitter/FireworksController.h"
#include "particles/Simulation.h"
#include "picture/StageSnapshot.h"
#include "stage/StageView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Scene {
    MainWindow window;
    FireworksController fire;

    explicit Scene(QSize stage)
    {
        fire.setFireworksView(window.fireworksView());
        fire.buildEmitterTree();
        fire.simulation().layer().seed = 20241231;
        fire.simulation().reset();
        for (int i = 0; i < 60 * 8; ++i) {
            fire.simulation().step(1.0 / 60.0);
        }
        window.resize(stage + QSize(MainWindow::kStageMarginWidth, MainWindow::kStageMarginHeight));
        window.show();
        QApplication::processEvents();
    }
};

void fromWindow(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Scene scene(size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(StageSnapshot::ofWindow(scene.window, QSizeF(size), false));
    }
    state.SetItemsProcessed(state.iterations());
}

void fromStage(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Scene scene(size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            StageSnapshot::ofStage(*scene.window.fireworksView(), QSizeF(size)));
    }
    state.SetItemsProcessed(state.iterations());
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({ 640, 480 })->Args({ 1280, 720 })->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(fromWindow)->Apply(sizes);
BENCHMARK(fromStage)->Apply(sizes);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The sprites come from the application's resources.
    Application::configure(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
