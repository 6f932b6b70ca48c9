#pragma once

#include "particles/Simulation.h"
#include "particles/SimulationEvent.h"
#include "sound/FireworksSynth.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace starbloom::sound {

// The sound of some footage: steps its own copy of the simulation along with the samples it
// makes, so a track can be made with or without the pictures, at any block size, and always
// comes out the same. The copy is stepped in steps of at most kStepSeconds, which moves event
// times by far less than a sample.
class SoundTrack {
public:
    static constexpr double kStepSeconds = 1.0 / 60.0;
    // Sounds of events up to this long before the start still ring into it.
    static constexpr double kPrerollSeconds = 8.0;

    struct Settings {
        FireworksSynth::Settings synth;
        // Seconds of the display (wall clock, at the layer's speed) where the track starts.
        double startSeconds = 0.0;
    };

    // `simulation` at its own time 0 (as built or reset), with the look applied.
    SoundTrack(const particles::Simulation& simulation, const Settings& settings);

    // Appends the next `frames` stereo frames (left, right interleaved).
    void render(float* interleaved, std::size_t frames);

    // What the track has heard of so far, each at the time its light is seen, in track
    // seconds (0 at the start), in the order found.
    struct Cue {
        double seconds = 0.0;
        particles::SimulationEvent event;
    };
    const std::vector<Cue>& cues() const { return m_cues; }

    const FireworksSynth& synth() const { return m_synth; }

private:
    // Steps the simulation on to `wallSeconds` of the display, feeding the synth.
    void advanceTo(double wallSeconds);

    particles::Simulation m_simulation;
    FireworksSynth m_synth;
    double m_startSeconds = 0.0;
    double m_synthOrigin = 0.0; // display seconds at the synth's frame 0
    double m_wallSeconds = 0.0; // display seconds the simulation has been stepped to
    long long m_steps = 0;
    std::vector<float> m_discard;
    std::vector<Cue> m_cues;
};

} // namespace starbloom::sound
