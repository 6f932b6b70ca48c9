#include "render/FrameClock.h"

#include "render/Footage.h"

namespace starbloom::render {

FrameClock::FrameClock(FrameRate rate)
    : m_rate(rate)
    , m_subStepsPerFrame(Footage::subStepsPerFrame(rate))
{
}

double FrameClock::subStepEnd(long long index) const
{
    // As Footage: index * seconds / (frames * subSteps), from exact integer terms.
    return static_cast<double>(index) * m_rate.seconds
        / (static_cast<double>(m_rate.frames) * static_cast<double>(m_subStepsPerFrame));
}

bool FrameClock::advanceToSubStep(
    particles::Simulation& simulation, long long subStep, const std::atomic<bool>* interrupt)
{
    constexpr long long kPollSteps = 256;
    for (long long polled = 0; m_subStep < subStep; ++polled) {
        if (polled % kPollSteps == kPollSteps - 1 && interrupt != nullptr && interrupt->load()) {
            return false;
        }
        const double end = subStepEnd(m_subStep + 1);
        // A split sub-step goes on from where it was cut.
        const double start = m_seconds > subStepEnd(m_subStep) ? m_seconds : subStepEnd(m_subStep);
        simulation.step(end - start);
        ++m_subStep;
        m_seconds = end;
    }
    return true;
}

bool FrameClock::advanceToFrame(
    particles::Simulation& simulation, long long frame, const std::atomic<bool>* interrupt)
{
    return advanceToSubStep(simulation, frame * m_subStepsPerFrame, interrupt);
}

bool FrameClock::advanceToTime(
    particles::Simulation& simulation, double seconds, const std::atomic<bool>* interrupt)
{
    // The whole sub-steps that end by then, then the part of the next one.
    long long last = m_subStep;
    while (subStepEnd(last + 1) <= seconds) {
        ++last;
    }
    if (!advanceToSubStep(simulation, last, interrupt)) {
        return false;
    }
    if (seconds > m_seconds) {
        simulation.step(seconds - m_seconds);
        m_seconds = seconds;
    }
    return true;
}

} // namespace starbloom::render
