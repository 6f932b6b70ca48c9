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
    if (std::fabs(m_current - m_fullRate) <= kRoundingSlack * std::fabs(m_increment)) {
        m_current = m_fullRate;
        return m_current;
    }
    if (m_current <= m_fullRate) {
        return m_current;
    }
    m_done = true;
    return std::nullopt;
}
