/*
 * Works out the gain each incoming stereo frame would need, then applies a smoothed form of it to
 * the older frame leaving a delay line. The constructor sizes the buffers and builds the
 * interpolation filters; process() takes each frame through peak estimate, sliding minimum,
 * release and running mean. All of that state carries over between calls, so a stream must arrive
 * in order, but may be cut into blocks of any size.
 */
#include "sound/Limiter.h"

#include <algorithm>
#include <cmath>

namespace starbloom::sound {

// m_lookahead has to stay declared before the buffers, since latencyFrames() reads it while they
// are sized.
Limiter::Limiter(int sampleRate, float ceiling)
    : m_lookahead(
        std::max<std::size_t>(8, static_cast<std::size_t>(std::lround(0.001 * sampleRate))))
    , m_ceiling(ceiling)
    , m_release(static_cast<float>(1.0 - std::exp(-1.0 / (0.15 * sampleRate))))
    , m_delay(latencyFrames() * 2, 0.0f)
    , m_minFrames(latencyFrames() + 2)
    , m_minGains(latencyFrames() + 2)
    , m_gains(m_lookahead, 1.0f)
    , m_gainSum(static_cast<double>(m_lookahead))
{
    // Hann-windowed sinc through the eight samples around each position.
    constexpr double kPi = 3.14159265358979323846;
    for (std::size_t p = 0; p < kPhases; ++p) {
        const double fraction = static_cast<double>(p + 1) / static_cast<double>(kPhases + 1);
        double sum = 0.0;
        double taps[kTaps];
        for (std::size_t k = 0; k < kTaps; ++k) {
            // Distance from the point between taps 3 and 4: for a quarter, -3.25 to 3.75. It is
            // never whole, so the sinc never divides by zero.
            const double x = static_cast<double>(k) - (kTaps / 2 - 1) - fraction;
            const double sinc = std::sin(kPi * x) / (kPi * x);
            const double window = 0.5 + 0.5 * std::cos(kPi * x / (kTaps / 2));
            taps[k] = sinc * window;
            sum += taps[k];
        }
        // Taps that sum to 1 keep a constant signal at its level.
        for (std::size_t k = 0; k < kTaps; ++k) {
            m_taps[p][k] = static_cast<float>(taps[k] / sum);
        }
    }
}

void Limiter::process(float* interleaved, std::size_t frames)
{
    const std::size_t capacity = m_minFrames.size();
    for (std::size_t i = 0; i < frames; ++i) {
        float peak = 0.0f;
        for (int c = 0; c < 2; ++c) {
            const float x = interleaved[2 * i + static_cast<std::size_t>(c)];
            float* h = m_history[c];
            for (std::size_t k = 0; k + 1 < kTaps; ++k) {
                h[k] = h[k + 1];
            }
            h[kTaps - 1] = x;
            peak = std::max(peak, std::abs(x));
            // Between the middle two samples of the history.
            for (std::size_t p = 0; p < kPhases; ++p) {
                float between = 0.0f;
                for (std::size_t k = 0; k < kTaps; ++k) {
                    between += m_taps[p][k] * h[k];
                }
                peak = std::max(peak, std::abs(between));
            }
        }
        // The louder channel sets one gain for both, which keeps the stereo balance.
        const float wanted = peak > m_ceiling ? m_ceiling / peak : 1.0f;

        // Sliding minimum over every frame whose wanted gain may stand for the frame that
        // leaves the delay line while this one's gain is in the mean.
        while (m_minSize > 0 && m_minGains[(m_minHead + m_minSize - 1) % capacity] >= wanted) {
            --m_minSize;
        }
        m_minFrames[(m_minHead + m_minSize) % capacity] = m_count;
        m_minGains[(m_minHead + m_minSize) % capacity] = wanted;
        ++m_minSize;
        // One frame enters per pass, so at most one expires. The spare slot in the capacity holds
        // the newcomer until then.
        if (m_minFrames[m_minHead] + latencyFrames() + 1 <= m_count) {
            m_minHead = (m_minHead + 1) % capacity;
            --m_minSize;
        }
        const float floor = m_minGains[m_minHead];
        // Drops at once, recovers slowly. With a lookahead of 48, a fall from 1 to 0.5 lowers the
        // mean by about 0.01 a frame and completes in 48 frames, before the peak leaves after 51.
        m_released = std::min(floor, m_released + (1.0f - m_released) * m_release);

        // The mean of the last m_lookahead released gains never exceeds the gain that the
        // frame leaving the delay line now needed.
        const std::size_t slot = static_cast<std::size_t>(m_count % m_lookahead);
        m_gainSum += static_cast<double>(m_released) - static_cast<double>(m_gains[slot]);
        m_gains[slot] = m_released;
        const auto gain
            = static_cast<float>(std::min(1.0, m_gainSum / static_cast<double>(m_lookahead)));

        // Read before being overwritten: this slot holds the frame from latencyFrames() ago, or
        // zeros at the start.
        float* d = &m_delay[2 * static_cast<std::size_t>(m_count % latencyFrames())];
        const float outLeft = d[0] * gain;
        const float outRight = d[1] * gain;
        d[0] = interleaved[2 * i];
        d[1] = interleaved[2 * i + 1];
        interleaved[2 * i] = outLeft;
        interleaved[2 * i + 1] = outRight;
        ++m_count;
    }
}

} // namespace starbloom::sound
