#pragma once

#include <optional>

// The fade-in of the rocket launch rate: from 1.0 up to the full rate in equal steps, one
// every kStepSeconds, reaching it after the fade-in duration (down to it when the full rate is
// lower; it never goes beyond it).
class FadeInRamp {
public:
    static constexpr double kStepSeconds = 0.5;
    // The start level, on the rocket birth slider's scale.
    static constexpr double kStartRate = 1.0;

    // `fullRate` is the launch rate to reach, `durationSeconds` the fade-in duration.
    FadeInRamp(double fullRate, double durationSeconds);

    // The step per tick, held as a 32-bit float.
    float increment() const { return m_increment; }
    double current() const { return m_current; }

    // One tick: the rate to apply now, or nothing once the ramp is over (the timer stops).
    // The step that lands on the full rate applies it exactly, also when float steps miss it by
    // a rounding error.
    std::optional<double> next();

private:
    double m_fullRate;
    double m_current = kStartRate;
    float m_increment;
    bool m_reached = false;
    bool m_done = false;
};
