#include "movie/FadeInRamp.h"

#include <cmath>

namespace {

// Float steps summed in double may overshoot the full rate by a rounding error.
constexpr double kRoundingSlack = 1e-4;

} // namespace

FadeInRamp::FadeInRamp(double fullRate, double durationSeconds)
    : m_fullRate(fullRate)
    , m_increment(static_cast<float>((fullRate - kStartRate) / (durationSeconds / kStepSeconds)))
{
}

std::optional<double> FadeInRamp::next()
{
    if (m_done) {
        return std::nullopt;
    }
    m_current += static_cast<double>(m_increment);
    if (m_reached) {
        // The step after the full rate ends the ramp, whichever way it went (also a zero step
        // when the full rate is the start level).
        m_done = true;
        return std::nullopt;
    }
    if (std::fabs(m_current - m_fullRate) <= kRoundingSlack * std::fabs(m_increment)) {
        m_current = m_fullRate;
        m_reached = true;
        return m_current;
    }
    // A full rate below the start level ramps down to it.
    const bool before = m_increment >= 0.0F ? m_current <= m_fullRate : m_current >= m_fullRate;
    if (before) {
        return m_current;
    }
    m_done = true;
    return std::nullopt;
}
