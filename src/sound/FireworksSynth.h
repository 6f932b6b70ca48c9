#pragma once

#include "particles/SimulationEvent.h"
#include "sound/Limiter.h"
#include "sound/SoundSpace.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace starbloom::sound {

// Makes the sound of a fireworks display from its simulation events, block by block, in real
// time order: a launch thump and a rising hiss per rocket, a boom (a sharp crack over a low
// body and rumble) per burst, growing with its sparks and their speed, and a tiny click per
// glitter flash. Each sound plays at its natural speed wherever its event lies in simulated
// time; it starts when the light of its event is seen plus the flight time of the sound.
//
// The output clock counts seconds of samples made; callers say on that clock when they saw an
// event. Nothing is looked at ahead of the block being made, so a live player can run it with
// the latency of its own buffers. The same events added at the same times give the same
// samples, whatever the block sizes.
class FireworksSynth {
public:
    // Output gain that puts the starting display near -18 LUFS integrated (measured with
    // FFmpeg's ebur128 over a minute of it).
    static constexpr double kStartingGain = 0.63;

    struct Settings {
        int sampleRate = 48000; // frames per second
        SoundSpace space;
        // Linear output gain before the limiter.
        double gain = kStartingGain;
    };

    explicit FireworksSynth(const Settings& settings);

    const Settings& settings() const { return m_settings; }

    // Frames made so far, and the same in seconds: the output clock.
    std::int64_t positionFrames() const { return m_position; }
    double positionSeconds() const;

    // Schedules the sound of `event`, whose light was seen at `seenSeconds` on the output
    // clock. A sound that should already have begun starts with the next block.
    void add(const particles::SimulationEvent& event, double seenSeconds);
    // The events of one simulation step that covered simulated [simStart, simStart + simSpan)
    // during output [wallStart, wallStart + wallSpan). A step with no simulated time (speed
    // 0) stops the display: see setRunning.
    void addStep(const std::vector<particles::SimulationEvent>& events, double simStart,
        double simSpan, double wallStart, double wallSpan);

    // A stopped display starts nothing new: sounds not yet begun are dropped and those under
    // way fade out. Running again lets new events sound.
    void setRunning(bool running);
    bool running() const { return m_running; }

    // Appends the next `frames` stereo frames to `interleaved` (left, right), in -1..1, after
    // the limiter. Silence is exact zeros.
    void render(float* interleaved, std::size_t frames);

    std::size_t activeSounds() const { return m_voices.size(); }

    // Glitter clicks starting within one slice of kClickSliceFrames, at most (about 4500 a
    // second): past that more clicks only thicken the crackle, and each costs time.
    static constexpr std::int64_t kClickSliceFrames = 256;
    static constexpr int kMaxClicksPerSlice = 24;

    // The limiter's ceiling on peaks (also between samples), under -1 dBTP with a margin.
    static constexpr double kCeiling = 0.794; // -2 dBFS

private:
    enum class Kind : std::uint8_t { Launch, Boom, Click };
    struct Voice {
        Kind kind = Kind::Launch;
        std::int64_t start = 0; // output frame of the onset
        std::int64_t length = 0; // frames
        std::uint64_t noise = 0; // noise generator state
        float gainLeft = 0.0f;
        float gainRight = 0.0f;
        float lowpass = 1.0f; // one-pole coefficient of the distance filter
        float lowState = 0.0f;
        float lowState2 = 0.0f;
        // Shape of the sound (meaning per kind).
        float size = 1.0f;
        float pitch = 0.0f;
        // Running state.
        float filterA = 0.0f;
        float filterB = 0.0f;
        float filterC = 0.0f;
        // A click's ringing, by rotation and decay per frame (cheaper than sin and exp: glitter
        // comes by the thousand).
        float ringRe = 1.0f;
        float ringIm = 0.0f;
        float turnCos = 1.0f;
        float turnSin = 0.0f;
        float ring = 1.0f;
        float ringDecay = 0.0f;
        float grit = 0.5f;
        float gritDecay = 0.0f;
        // Envelopes by multiplication per frame: what is left of each attack (1 - rise), each
        // decay, and of a pitch glide.
        float rise[3] { 1.0f, 1.0f, 1.0f };
        float riseStep[3] {};
        float fall[3] { 1.0f, 1.0f, 1.0f };
        float fallStep[3] {};
        float glide = 1.0f;
        float glideStep = 0.0f;
        float level = 1.0f;
        float fade = 1.0f;
        float fadeStep = 0.0f; // per frame once the display stopped
    };

    float sample(Voice& voice, std::int64_t frame);
    float launch(Voice& voice, double t);
    float boom(Voice& voice, double t);
    float click(Voice& voice, double t);

    Settings m_settings;
    double m_rate = 48000.0;
    float m_puffPole = 0.0f;
    float m_crackPole = 0.0f;
    float m_rumblePole = 0.0f;
    std::int64_t m_position = 0;
    bool m_running = true;
    std::vector<Voice> m_voices; // in the order added: sums come out the same every time
    struct ClickSlice {
        std::int64_t slice = -1;
        int clicks = 0;
    };
    // Enough slices to cover the longest delay (about 15 s) without reusing one.
    std::vector<ClickSlice> m_clickSlices = std::vector<ClickSlice>(4096);
    std::vector<float> m_mix;
    Limiter m_limiter;
    std::int64_t m_latency = 0; // of the limiter, frames: sounds start that much earlier
};

} // namespace starbloom::sound
