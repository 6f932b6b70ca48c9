#pragma once

#include <array>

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
    // Factory position; the reset sets it and the stored rows default to it.
    int resetPosition;
};

inline constexpr std::array<SliderInfo, kSliderCount> kSliders { {
    { "yPosition", 5 },
    { "rocketBirth", 5 },
    { "rocketRange", 1 },
    { "rocketVelocity", 400 },
    { "rocketVelocityRange", 100 },
    { "rocketGravity", 250 },
    { "fireworkLifetime", 20 },
    { "fireworkVelocity", 130 },
    { "fireworkVelocityRange", 0 },
    { "fireworkGravity", 80 },
    { "sparkleBirth", 10 },
    { "sparkleLifetime", 18 },
    { "sparkleScale", 6 },
    { "animationSpeed", 100 },
} };
