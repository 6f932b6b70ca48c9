#pragma once

#include <cstdint>

namespace starbloom::particles {

// Something audible that happened during a step, for whoever makes sound of the display.
enum class SimulationEventKind : std::uint8_t {
    // A particle of a top-level cell with sub-cells was born: a rocket leaves the ground.
    Launch,
    // A particle began a short emission window of a sub-cell (at most kBurstWindowSeconds):
    // a shell opens.
    Burst,
    // A particle of a sub-cell that lives at most kGlitterLifetimeSeconds was born: one
    // flash of glitter.
    Glitter,
};

struct SimulationEvent {
    static constexpr double kBurstWindowSeconds = 0.25;
    static constexpr double kGlitterLifetimeSeconds = 0.1;

    SimulationEventKind kind = SimulationEventKind::Launch;
    // Simulated seconds (Simulation::time()) at which it happened, exact within the step,
    // not rounded to the step.
    double timeSeconds = 0.0;
    // Where, in points (layer coordinates: origin bottom left, y up).
    float x = 0.0f;
    float y = 0.0f;
    // Burst: the particles the window emits (birth rate x window length, about 1000 for the
    // starting display). 1 for the other kinds.
    float sparks = 1.0f;
    // Launch: the rocket's speed; Burst: the mean speed of its sparks (points per second);
    // Glitter: 0.
    float speed = 0.0f;
};

} // namespace starbloom::particles
