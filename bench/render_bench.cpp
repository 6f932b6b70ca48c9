// Offline footage: frames per second of the simulation and renderer alone at 1920 x 1080 and
// 3840 x 2160 for the starting and the stress display (no encoding), with a plain frame copy
// as the machine's reference; and the starbloom-render command end to end (wall time per
// footage second and peak memory of the process), for a movie of 5 and of 60 seconds.
//
// Run under `taskset -c 0,1` for the two-core figures: the renderer takes as many threads as
// the process may use.

#include "FireworksTree.h"
#include "render/Footage.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace starbloom;

enum Scene { Starting = 0, Stress = 1 };

render::Footage::Settings settingsFor(Scene scene, int width, int height)
{
    render::Footage::Settings s;
    s.width = width;
    s.height = height;
    s.rate = render::FrameRate { 30, 1 };
    s.seed = 2024;
    s.startFrame = 300; // 10 s: a sky in its steady state
    if (scene == Stress) {
        // The stress display: five rockets a second, burst sparks living six seconds.
        s.look.positions[1] = 50;
        s.look.positions[6] = 60;
    }
    return s;
}

// One frame of footage: step to the next frame time and draw it. Args: scene, width, height.
void BM_RenderOnly(benchmark::State& state)
{
    const auto scene = static_cast<Scene>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    render::Footage footage(settingsFor(scene, width, height), particles::testing::sparkSprite());
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height * 4);
    long long k = 0;
    for (auto _ : state) {
        footage.render(k++, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["live"] = static_cast<double>(footage.simulation().liveCount());
}

// Reference: copying one frame's bytes, the least any frame costs.
void BM_FrameCopyReference(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0)) * state.range(1) * 4;
    std::vector<std::uint8_t> a(bytes, 1);
    std::vector<std::uint8_t> b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The command itself, as a user runs it: Args: seconds of footage, width, height; output
// extension by the benchmark's name. Reports the speed against real time and the child's
// peak resident memory.
void runCommand(benchmark::State& state, const char* extension)
{
    const int seconds = static_cast<int>(state.range(0));
    const std::string size = std::to_string(state.range(1)) + "x" + std::to_string(state.range(2));
    char folder[] = "/tmp/bench_render_XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string output = std::string(folder) + "/out" + extension;
    double peakMiB = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string secondsText = std::to_string(seconds);
            ::execl(STARBLOOM_RENDER_EXE, STARBLOOM_RENDER_EXE, "--quiet", "--seed", "7", "--size",
                size.c_str(), "--fps", "30", "--seconds", secondsText.c_str(), output.c_str(),
                static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        struct rusage usage { };
        ::wait4(pid, &status, 0, &usage);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("starbloom-render failed");
            break;
        }
        peakMiB = std::max(peakMiB, static_cast<double>(usage.ru_maxrss) / 1024.0);
        std::remove(output.c_str());
    }
    ::rmdir(folder);
    const double perRun = wall / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["x_realtime"] = seconds / perRun;
    state.counters["peak_MiB"] = peakMiB;
}

void BM_CommandMp4(benchmark::State& state)
{
    runCommand(state, ".mp4");
}

} // namespace

BENCHMARK(BM_FrameCopyReference)
    ->ArgNames({ "w", "h" })
    ->Args({ 1920, 1080 })
    ->Args({ 3840, 2160 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderOnly)
    ->ArgNames({ "scene", "w", "h" })
    ->Args({ Starting, 1920, 1080 })
    ->Args({ Starting, 3840, 2160 })
    ->Args({ Stress, 1920, 1080 })
    ->Args({ Stress, 3840, 2160 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CommandMp4)
    ->ArgNames({ "seconds", "w", "h" })
    ->Args({ 10, 1920, 1080 })
    ->Args({ 5, 1920, 1080 })
    ->Args({ 60, 1920, 1080 })
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
