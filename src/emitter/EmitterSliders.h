#pragma once

#include "particles/EmitterLook.h"

#include <array>
#include <cstddef>

// The fourteen emitter sliders in their fixed order, which is also the order of the stored
// rows Value10…Value23, of the reset and of the lock.
enum class SliderId : int {
    RocketHeight,
    RocketBirth,
    RocketAngle,
    RocketVelocity,
    RocketRange,
    RocketGravity,
    ExplodeLife,
    ExplodeVelocity,
    ExplodeRange,
    ExplodeGravity,
    SparkleBirth,
    SparkleLife,
    SparkleSize,
    AnimateSpeed,
};

inline constexpr int kSliderCount = 14;

constexpr int sliderIndex(SliderId id)
{
    return static_cast<int>(id);
}

struct SliderInfo {
    // Object name of the slider in the settings panel.
    const char* outlet;
};

inline constexpr std::array<SliderInfo, kSliderCount> kSliders { {
    { "yPosition" },
    { "rocketBirth" },
    { "rocketRange" },
    { "rocketVelocity" },
    { "rocketVelocityRange" },
    { "rocketGravity" },
    { "fireworkLifetime" },
    { "fireworkVelocity" },
    { "fireworkVelocityRange" },
    { "fireworkGravity" },
    { "sparkleBirth" },
    { "sparkleLifetime" },
    { "sparkleScale" },
    { "animationSpeed" },
} };

// Factory position of slider i, the starting display's; the reset sets it and the stored rows
// default to it.
inline float resetPosition(int i)
{
    return starbloom::particles::EmitterLook::sliders()[static_cast<std::size_t>(i)].resetPosition;
}
