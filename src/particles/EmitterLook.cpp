/*
 * Turns slider positions into settings of the fireworks tree. A constant table holds each slider's
 * names, range and reset position; lookParameters converts positions into key paths with values,
 * and applyLook writes those into a copy of the layer, adds the launch point and speed, and only
 * then replaces the caller's layer. The conversions take positions as they come, so a caller that
 * needs them in range calls clamped() first.
 */
#include "particles/EmitterLook.h"

#include "particles/KeyPath.h"

#include <algorithm>
#include <cmath>

namespace starbloom::particles {

namespace {

constexpr double kPi = 3.141592653589793;

// Indexes both the positions and kSliders, so the order here must match the table's rows. Moving
// one without the other makes a slider drive another one's parameter.
enum Index : std::size_t {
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

// Each row gives name, stored row, reset position, meaning, minimum and maximum. A missing row
// would still compile and leave an empty slider at the end.
constexpr std::array<EmitterLook::Slider, EmitterLook::kCount> kSliders { {
    { "rocketHeight", "Value10", 5, "launch height, tenths of the frame height, 5 = bottom edge", 0,
        10 },
    { "rocketBirth", "Value11", 5, "rocket launch rate, tenths of a rocket per second", 0, 50 },
    { "rocketAngle", "Value12", 1, "spread of launch directions, quarters of pi radians", 0, 8 },
    { "rocketVelocity", "Value13", 400, "rocket speed, points per second", 0, 1000 },
    { "rocketRange", "Value14", 100, "random spread of rocket speed, points per second", 0, 500 },
    { "rocketGravity", "Value15", 250, "gravity on rockets, points per second squared", 0, 1000 },
    { "explodeLife", "Value16", 20, "life of burst sparks, tenths of a second", 1, 100 },
    { "explodeVelocity", "Value17", 130, "speed of burst sparks, points per second", 0, 500 },
    { "explodeRange", "Value18", 0, "random spread of burst spark speed, points per second", 0,
        300 },
    { "explodeGravity", "Value19", 80, "gravity on burst sparks, points per second squared", 0,
        500 },
    { "sparkleBirth", "Value20", 10, "glitter carriers, tens per second per rocket", 0, 50 },
    { "sparkleLife", "Value21", 18, "life of glitter carriers, tenths of a second", 0, 50 },
    { "sparkleSize", "Value22", 6, "size of glitter carriers, tenths of full scale", 0, 30 },
    { "animateSpeed", "Value23", 100, "animation speed, percent of normal speed", 0, 300 },
} };

// Multiplies in double and rounds to float at the end, so 18 gives the float nearest 1.8.
float tenth(float p)
{
    return static_cast<float>(static_cast<double>(p) * 0.1);
}

} // namespace

const std::array<EmitterLook::Slider, EmitterLook::kCount>& EmitterLook::sliders()
{
    return kSliders;
}

// Exact, case-sensitive match on the look-file name only: "rocketHeight" gives 0, while its stored
// row "Value10" gives nullopt.
std::optional<std::size_t> EmitterLook::indexOf(std::string_view name)
{
    for (std::size_t i = 0; i < kCount; ++i) {
        if (kSliders[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

std::array<float, EmitterLook::kCount> EmitterLook::resetPositions()
{
    std::array<float, kCount> positions {};
    for (std::size_t i = 0; i < kCount; ++i) {
        positions[i] = kSliders[i].resetPosition;
    }
    return positions;
}

float EmitterLook::clampPosition(std::size_t index, float position)
{
    // The index is not checked and must be below kCount.
    const Slider& slider = kSliders[index];
    // NaN is tested first because std::clamp would return it unchanged. Infinities end at the
    // range's limits, and an explodeLife of 0 becomes 1.
    return std::isnan(position) ? slider.minimum
                                : std::clamp(position, slider.minimum, slider.maximum);
}

EmitterLook EmitterLook::clamped() const
{
    EmitterLook out = *this;
    for (std::size_t i = 0; i < kCount; ++i) {
        out.positions[i] = clampPosition(i, positions[i]);
    }
    return out;
}

// The size 14 matches the slider count only by sum: launch height and animation speed are left
// out, while burst speed and burst gravity each drive two cells, firework and preSpark. The paths
// view string literals, so they stay valid after the return.
std::array<LookParameter, 14> lookParameters(const EmitterLook& look)
{
    const auto& p = look.positions;
    // Gravity sliders are positive and y points up, hence the negative factors. At the reset
    // positions the rocket rate is 0.5 and its emission range pi/4; burst speed 130 gives preSpark
    // 91, and burst gravity 80 gives it -68.
    return { {
        { "emitterCells.rocket.birthRate", tenth(p[RocketBirth]) },
        { "emitterCells.rocket.emissionRange",
            static_cast<float>(static_cast<double>(p[RocketAngle]) * kPi / 4) },
        { "emitterCells.rocket.velocity", p[RocketVelocity] },
        { "emitterCells.rocket.velocityRange", p[RocketRange] },
        { "emitterCells.rocket.yAcceleration", p[RocketGravity] * -1.0f },
        { "emitterCells.rocket.emitterCells.firework.lifetime", tenth(p[ExplodeLife]) },
        { "emitterCells.rocket.emitterCells.firework.velocity", p[ExplodeVelocity] },
        { "emitterCells.rocket.emitterCells.firework.velocityRange", p[ExplodeRange] },
        { "emitterCells.rocket.emitterCells.firework.yAcceleration", p[ExplodeGravity] * -1.0f },
        { "emitterCells.rocket.emitterCells.preSpark.birthRate", p[SparkleBirth] * 10.0f },
        { "emitterCells.rocket.emitterCells.preSpark.lifetime", tenth(p[SparkleLife]) },
        { "emitterCells.rocket.emitterCells.preSpark.scale", tenth(p[SparkleSize]) },
        { "emitterCells.rocket.emitterCells.preSpark.velocity",
            static_cast<float>(static_cast<double>(p[ExplodeVelocity]) * 0.7) },
        { "emitterCells.rocket.emitterCells.preSpark.yAcceleration",
            static_cast<float>(static_cast<double>(p[ExplodeGravity]) * -0.85) },
    } };
}

bool applyLook(
    EmitterLayer& layer, const EmitterLook& look, double stageWidthPoints, double stageHeightPoints)
{
    const auto& p = look.positions;
    // Work on a copy, so that a path that fails halfway leaves the caller's layer untouched.
    // Whatever the sliders do not drive, such as seed and sprites, is carried over.
    EmitterLayer changed = layer;
    for (const auto& [path, value] : lookParameters(look)) {
        if (!setValue(changed, path, static_cast<double>(value))) {
            return false;
        }
    }
    const double w = stageWidthPoints;
    const double h = stageHeightPoints;
    const auto height = static_cast<double>(p[RocketHeight]);
    // For a stage 480 points high, position 5 gives y = 0, position 10 gives 240 and position 0
    // gives -240, below the bottom edge.
    changed.emitterPosition
        = { static_cast<float>(w / 2), static_cast<float>(h * height * 0.1 - h * 0.5) };
    // 100 gives speed 1, 300 gives 3, and 0 freezes the simulation.
    changed.speed = static_cast<float>(static_cast<double>(p[AnimateSpeed]) / 100);
    layer = std::move(changed);
    return true;
}

} // namespace starbloom::particles
