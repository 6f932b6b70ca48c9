#pragma once

#include "particles/Simulation.h"
#include "render/FrameRate.h"

#include <atomic>

namespace starbloom::render {

// Steps a simulation on the render command's grid (see Footage): every frame period of `rate`
// cut into Footage::subStepsPerFrame(rate) equal sub-steps, sub-step i ending at
// i * period / subSteps after the clock's start. Frames land on the grid, so a simulation
// stepped here from the same state gives the render command's particles frame for frame.
// A change in the middle of a sub-step (the fade-in's rate steps) splits that one sub-step
// at its exact time; the grid goes on unchanged after it.
class FrameClock {
public:
    explicit FrameClock(FrameRate rate);

    const FrameRate& rate() const { return m_rate; }
    long long subStepsPerFrame() const { return m_subStepsPerFrame; }
    // The time the simulation stands at, seconds after the start.
    double seconds() const { return m_seconds; }

    // Steps on to frame `frame` (never back); false when `interrupt` (may be null) was set on
    // the way: the simulation is then part of the way there and the caller stops.
    bool advanceToFrame(particles::Simulation& simulation, long long frame,
        const std::atomic<bool>* interrupt = nullptr);
    // Steps on to `seconds`, which may lie inside a sub-step.
    bool advanceToTime(particles::Simulation& simulation, double seconds,
        const std::atomic<bool>* interrupt = nullptr);

private:
    // The end of sub-step `index`, seconds.
    double subStepEnd(long long index) const;
    bool advanceToSubStep(
        particles::Simulation& simulation, long long subStep, const std::atomic<bool>* interrupt);

    FrameRate m_rate;
    long long m_subStepsPerFrame;
    long long m_subStep = 0; // whole sub-steps stepped through
    double m_seconds = 0.0; // at or past the end of m_subStep, before the next one's
};

} // namespace starbloom::render
