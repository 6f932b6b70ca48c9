/*
 * Produces a track by stepping a private simulation just far enough to cover each block, handing
 * every recorded step to the synth before asking it for samples. Three clocks meet here: display
 * seconds, synth frames counted from m_synthOrigin, and cue times counted from m_startSeconds. The
 * constructor steps unrecorded to the origin, then renders and drops the preroll, so the next
 * render() begins at the start.
 */
#include "sound/SoundTrack.h"

#include <algorithm>
#include <cmath>

namespace starbloom::sound {

SoundTrack::SoundTrack(const particles::Simulation& simulation, const Settings& settings)
    : m_simulation(simulation)
    , m_synth(settings.synth)
    , m_startSeconds(std::max(0.0, settings.startSeconds))
    , m_wallSeconds(0.0)
{
    // A start of 20 s puts the origin at 12 s; a start of 3 s puts it at 0, with only 3 s to drop.
    m_synthOrigin = std::max(0.0, m_startSeconds - kPrerollSeconds);
    // Up to the preroll nothing is heard: no events needed.
    m_simulation.setRecordsEvents(false);
    advanceTo(m_synthOrigin);
    m_simulation.setRecordsEvents(true);
    // Make and drop the preroll, so sounds begun before the start ring on into it.
    const auto preroll = static_cast<std::size_t>(std::llround(
        (m_startSeconds - m_synthOrigin) * static_cast<double>(m_synth.settings().sampleRate)));
    constexpr std::size_t kBlock = 4096;
    m_discard.resize(kBlock * 2);
    for (std::size_t done = 0; done < preroll;) {
        const std::size_t n = std::min(kBlock, preroll - done);
        render(m_discard.data(), n);
        done += n;
    }
    m_cues.clear();
}

void SoundTrack::advanceTo(double wallSeconds)
{
    // On a fixed grid of steps, whatever the blocks asked for: the same events every time.
    while (m_wallSeconds < wallSeconds) {
        ++m_steps;
        // Multiplied from the step count, not summed, so rounding errors do not pile up.
        const double next = static_cast<double>(m_steps) * kStepSeconds;
        const double dt = next - m_wallSeconds;
        const double simStart = m_simulation.time();
        m_simulation.clearEvents();
        m_simulation.step(dt);
        const double simSpan = m_simulation.time() - simStart;
        if (m_simulation.recordsEvents()) {
            m_synth.addStep(
                m_simulation.events(), simStart, simSpan, m_wallSeconds - m_synthOrigin, dt);
            for (const particles::SimulationEvent& event : m_simulation.events()) {
                if (simSpan > 0.0 && event.kind != particles::SimulationEventKind::Glitter) {
                    // Simulated time is scaled to the step's display time: at double speed, an
                    // event 1/60 s into a step is seen 1/120 s into it.
                    const double seen = m_wallSeconds
                        + (event.timeSeconds - simStart) * dt / simSpan - m_startSeconds;
                    m_cues.push_back(Cue { seen, event });
                }
            }
        }
        m_wallSeconds = next;
    }
}

void SoundTrack::render(float* interleaved, std::size_t frames)
{
    const double rate = m_synth.settings().sampleRate;
    const double blockEnd = m_synthOrigin
        + static_cast<double>(m_synth.positionFrames() + static_cast<std::int64_t>(frames)) / rate;
    advanceTo(blockEnd);
    m_synth.render(interleaved, frames);
}

} // namespace starbloom::sound
