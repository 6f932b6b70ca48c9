/*
 * Checks the launch, burst and glitter events that a simulation records against times, positions
 * and speeds worked out by hand, and checks that recording them leaves the particles unchanged.
 * Recording has to be switched on before the steps whose events are wanted, and events pile up
 * from step to step until they are cleared. The two helpers use this in opposite ways: one drains
 * the list after each step and keeps a single kind, the other lets it grow and returns everything
 * at the end.
 */
#include "particles/Simulation.h"

#include "FireworksTree.h"
#include "TestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace starbloom::particles {
namespace {

// The caller must have switched recording on. Events already waiting at the call are picked up
// along with those of the first step, and events of other kinds are lost to the caller, because
// the whole list is cleared after each step.
std::vector<SimulationEvent> eventsOf(
    Simulation& simulation, double seconds, double hz, SimulationEventKind kind)
{
    std::vector<SimulationEvent> out;
    const auto steps = static_cast<long long>(std::llround(seconds * hz));
    for (long long i = 0; i < steps; ++i) {
        simulation.step(1.0 / hz);
        for (const SimulationEvent& event : simulation.events()) {
            if (event.kind == kind) {
                out.push_back(event);
            }
        }
        simulation.clearEvents();
    }
    return out;
}

std::vector<SimulationEvent> allEvents(double seconds, double hz, std::uint64_t seed = 3)
{
    EmitterLayer layer = testing::fireworksLayer(testing::sparkSprite());
    layer.seed = seed;
    layer.emitterCells[0].birthRate = 2;
    Simulation simulation(layer);
    simulation.setRecordsEvents(true);
    std::vector<SimulationEvent> out;
    const auto steps = static_cast<long long>(std::llround(seconds * hz));
    for (long long i = 0; i < steps; ++i) {
        simulation.step(1.0 / hz);
    }
    out = simulation.events(); // kept over all the steps until cleared
    return out;
}

TEST(SimulationEvents, OneRocketLaunchesBurstsOnceAndGlitters)
{
    EmitterLayer layer = testing::fireworksLayer(testing::sparkSprite());
    EmitterCell& rocket = layer.emitterCells[0];
    rocket.velocityRange = 0;
    rocket.emissionRange = 0; // straight up at 400, falling with 250
    Simulation simulation(layer);
    simulation.setRecordsEvents(true);
    testing::burst(simulation, 1);
    ASSERT_EQ(simulation.events().size(), 1u);
    const SimulationEvent launch = simulation.events()[0];
    simulation.clearEvents();
    EXPECT_EQ(launch.kind, SimulationEventKind::Launch);
    EXPECT_EQ(launch.x, 320.0f);
    EXPECT_EQ(launch.y, 0.0f);
    EXPECT_NEAR(launch.speed, 400.0, 1e-3);

    const auto bursts = eventsOf(simulation, 4.0, 60.0, SimulationEventKind::Burst);
    ASSERT_EQ(bursts.size(), 1u);
    const SimulationEvent& burst = bursts[0];
    EXPECT_NEAR(burst.timeSeconds, launch.timeSeconds + 1.5, 1e-5);
    EXPECT_NEAR(burst.x, 320.0, 1e-3);
    // Half of the fall rate of 250 is 125, so the burst is at 600 - 281.25 = 318.75 points.
    EXPECT_NEAR(burst.y, 400 * 1.5 - 125 * 1.5 * 1.5, 1e-2);
    EXPECT_NEAR(burst.sparks, 999.9, 0.01);
    EXPECT_NEAR(burst.speed, 130.0, 1e-3);

    // The first run's glitter is gone: eventsOf cleared it while picking out the bursts. The same
    // layer is therefore flown again from the start.
    Simulation again(layer);
    again.setRecordsEvents(true);
    testing::burst(again, 1);
    const auto glitter = eventsOf(again, 4.0, 60.0, SimulationEventKind::Glitter);
    // About 30 carriers, each flashing at 10 per second from 0.8 s of its 1.8 s.
    EXPECT_GT(glitter.size(), 200u);
    EXPECT_LT(glitter.size(), 400u);
    for (const SimulationEvent& flash : glitter) {
        // Carriers are born 1.3 to 1.6 s after launch and flash at 0.8 to 1.8 s of age, so flashes
        // fall between 2.1 and 3.4 s after launch.
        ASSERT_GE(flash.timeSeconds, launch.timeSeconds + 1.3 + 0.8 - 1e-5);
        ASSERT_LE(flash.timeSeconds, launch.timeSeconds + 1.6 + 1.8 + 1e-5);
    }
}

TEST(SimulationEvents, TimesAgreeWhateverTheStepLength)
{
    const auto reference = allEvents(6.0, 60.0);
    std::size_t bursts = 0;
    for (const double hz : { 24.0, 144.0, 7.0 }) {
        const auto other = allEvents(6.0, hz);
        // Order within a step may differ: match each burst and launch to the nearest one.
        for (const SimulationEvent& event : reference) {
            if (event.kind == SimulationEventKind::Glitter) {
                continue;
            }
            // Stays this large when no event of the same kind lies within half a point in x, which
            // fails the check below.
            double nearest = 1e9;
            for (const SimulationEvent& candidate : other) {
                if (candidate.kind == event.kind && std::abs(candidate.x - event.x) < 0.5f) {
                    nearest
                        = std::min(nearest, std::abs(candidate.timeSeconds - event.timeSeconds));
                }
            }
            ASSERT_LT(nearest, 1e-4) << hz;
            bursts += event.kind == SimulationEventKind::Burst ? 1 : 0;
        }
    }
    // Each reference burst is counted once per step rate, so one burst would give 3; more than 3
    // needs at least two.
    EXPECT_GT(bursts, 3u);
}

TEST(SimulationEvents, RecordingLeavesTheParticlesAlone)
{
    auto digest = [](bool record) {
        EmitterLayer layer = testing::fireworksLayer(testing::sparkSprite());
        layer.emitterCells[0].birthRate = 2;
        Simulation simulation(layer);
        simulation.setRecordsEvents(record);
        testing::run(simulation, 5);
        // Shows that the switch took effect, so that the two digests really compare a recording
        // run with a silent one.
        EXPECT_EQ(simulation.events().empty(), !record);
        return testing::hashParticles(simulation);
    };
    EXPECT_EQ(digest(true), digest(false));
}

TEST(SimulationEvents, AFrozenStepReportsNothing)
{
    Simulation simulation(testing::fireworksLayer(testing::sparkSprite()));
    simulation.layer().emitterCells[0].birthRate = 20;
    simulation.setRecordsEvents(true);
    simulation.step(0.5);
    ASSERT_FALSE(simulation.events().empty());
    // Without this the events of the first step would still be listed after the frozen one.
    simulation.clearEvents();
    simulation.layer().speed = 0;
    simulation.step(0.5);
    EXPECT_TRUE(simulation.events().empty());
}

} // namespace
} // namespace starbloom::particles
