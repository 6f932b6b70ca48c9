#pragma once

#include <cstddef>

namespace starbloom::particles {

// What the last Simulation::step did and how long each of its phases took.
struct StepProfile {
    double emitSeconds = 0.0;
    double integrateSeconds = 0.0;
    double ageSeconds = 0.0;
    double cullSeconds = 0.0;
    std::size_t born = 0;
    std::size_t died = 0;
    std::size_t dropped = 0; // births refused by the particle ceiling

    double totalSeconds() const
    {
        return emitSeconds + integrateSeconds + ageSeconds + cullSeconds;
    }
};

} // namespace starbloom::particles
