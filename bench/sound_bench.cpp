// The display's sound, one thread: how many seconds of sound a second of one core makes
// ("realtime", the multiple of real time), for the starting display and the busiest look.
// BM_Synthesis times the synthesis alone from events recorded beforehand; BM_Track the whole
// track as footage makes it, its own copy of the simulation stepped along. BM_MixReference is
// the machine's reference: the same number of stereo frames summed from a buffer, no sound
// made.

#include "particles/FireworksTree.h"
#include "sound/FireworksSynth.h"
#include "sound/SoundTrack.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace starbloom;

constexpr int kRate = 48000;
constexpr double kSeconds = 30.0;
constexpr std::size_t kBlock = 1024;

enum Look { Starting = 0, Busiest = 1 };

particles::EmitterLayer layerFor(Look look)
{
    particles::EmitterLayer layer = particles::fireworksLayer(nullptr);
    layer.seed = 77;
    if (look == Busiest) {
        // Five rockets a second, fast long-lived sparks, glitter at its most, three times the
        // speed.
        particles::EmitterCell& rocket = layer.emitterCells[0];
        rocket.birthRate = 5;
        rocket.emitterCells[1].velocity = 500;
        rocket.emitterCells[1].lifetime = 10;
        rocket.emitterCells[2].birthRate = 500;
        rocket.emitterCells[2].lifetime = 5;
        rocket.emitterCells[2].velocity = 350;
        layer.speed = 3;
    }
    return layer;
}

struct Recorded {
    std::vector<particles::SimulationEvent> events;
    std::vector<double> seen; // output seconds
};

Recorded record(Look look)
{
    particles::Simulation simulation(layerFor(look));
    simulation.setRecordsEvents(true);
    Recorded out;
    const double step = 1.0 / 60.0;
    for (int i = 0; i < static_cast<int>(kSeconds * 60); ++i) {
        const double simStart = simulation.time();
        simulation.step(step);
        const double span = simulation.time() - simStart;
        for (const particles::SimulationEvent& event : simulation.events()) {
            out.events.push_back(event);
            out.seen.push_back(i * step + (event.timeSeconds - simStart) / span * step);
        }
        simulation.clearEvents();
    }
    return out;
}

void BM_Synthesis(benchmark::State& state)
{
    const Recorded recorded = record(static_cast<Look>(state.range(0)));
    std::vector<float> block(kBlock * 2);
    const auto blocks = static_cast<std::size_t>(kSeconds * kRate / kBlock);
    for (auto _ : state) {
        sound::FireworksSynth synth({});
        std::size_t next = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            const double end = static_cast<double>((b + 1) * kBlock) / kRate;
            while (next < recorded.events.size() && recorded.seen[next] < end) {
                synth.add(recorded.events[next], recorded.seen[next]);
                ++next;
            }
            synth.render(block.data(), kBlock);
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.counters["realtime"] = benchmark::Counter(
        kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["events"] = static_cast<double>(recorded.events.size());
}
BENCHMARK(BM_Synthesis)->Arg(Starting)->Arg(Busiest)->Unit(benchmark::kMillisecond);

void BM_Track(benchmark::State& state)
{
    const particles::Simulation start(layerFor(static_cast<Look>(state.range(0))));
    std::vector<float> block(kBlock * 2);
    const auto blocks = static_cast<std::size_t>(kSeconds * kRate / kBlock);
    for (auto _ : state) {
        sound::SoundTrack track(start, {});
        for (std::size_t b = 0; b < blocks; ++b) {
            track.render(block.data(), kBlock);
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.counters["realtime"] = benchmark::Counter(
        kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Track)->Arg(Starting)->Arg(Busiest)->Unit(benchmark::kMillisecond);

void BM_MixReference(benchmark::State& state)
{
    std::vector<float> source(kBlock * 2, 0.25f);
    std::vector<float> block(kBlock * 2);
    const auto blocks = static_cast<std::size_t>(kSeconds * kRate / kBlock);
    for (auto _ : state) {
        for (std::size_t b = 0; b < blocks; ++b) {
            for (std::size_t i = 0; i < block.size(); ++i) {
                block[i] = block[i] * 0.5f + source[i];
            }
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.counters["realtime"] = benchmark::Counter(
        kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixReference)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
