#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace starbloom::sound {

// A stereo brick-wall limiter that looks a fixed latencyFrames() ahead: the gain glides
// down over that time before a peak, so a bang is turned down, not clipped, and glides back
// up over about 150 ms. Peaks are also estimated between samples (at quarter-sample positions,
// by windowed-sinc interpolation), which keeps the true peak under the ceiling. Output lags the
// input by latencyFrames(); callers start their sounds that much earlier.
class Limiter {
public:
    Limiter(int sampleRate, float ceiling);

    // How far the output lags the input.
    std::size_t latencyFrames() const { return m_lookahead + kTaps / 2 - 1; }

    // In place, interleaved stereo.
    void process(float* interleaved, std::size_t frames);

private:
    static constexpr std::size_t kTaps = 8;
    static constexpr std::size_t kPhases = 3; // a quarter, a half and three quarters
    std::size_t m_lookahead = 48;
    float m_ceiling = 1.0f;
    float m_release = 0.0f;
    std::uint64_t m_count = 0; // frames taken in
    // Interpolation filters and the input history they read (newest last).
    float m_taps[kPhases][kTaps] {};
    float m_history[2][kTaps] {};
    // Delay line of the input, latencyFrames() long.
    std::vector<float> m_delay;
    std::size_t m_delayAt = 0;
    // Sliding minimum of the wanted gain over m_lookahead frames (monotonic queue of frame
    // numbers and gains).
    std::vector<std::uint64_t> m_minFrames;
    std::vector<float> m_minGains;
    std::size_t m_minHead = 0;
    std::size_t m_minSize = 0;
    float m_released = 1.0f;
    // Running mean of the released gain over m_lookahead frames.
    std::vector<float> m_gains;
    double m_gainSum = 0.0;
};

} // namespace starbloom::sound
