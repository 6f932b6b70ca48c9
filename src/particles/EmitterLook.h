#pragma once

#include "particles/EmitterLayer.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace starbloom::particles {

// The fourteen slider positions that make the look of the fireworks display, in their fixed
// order (also the order of the stored rows Value10 ... Value23), and how they map onto the
// fireworks tree. Positions are single precision, as the sliders report them.
struct EmitterLook {
    static constexpr std::size_t kCount = 14;

    struct Slider {
        // Name in look files ("rocketHeight").
        std::string_view name;
        // Stored row holding the position ("Value10").
        std::string_view row;
        // Factory position.
        float resetPosition;
        // What the position means, with its unit.
        std::string_view meaning;
        // The slider's range; positions outside it are clamped (clampPosition).
        float minimum;
        float maximum;
    };

    static const std::array<Slider, kCount>& sliders();
    // Index of the slider with that look-file name.
    static std::optional<std::size_t> indexOf(std::string_view name);

    // The factory positions: the starting display.
    std::array<float, kCount> positions = resetPositions();

    static std::array<float, kCount> resetPositions();

    // The one clamp of slider positions, for the live sliders and for offline footage alike:
    // into the slider's range, NaN to its minimum.
    static float clampPosition(std::size_t index, float position);
    // Every position clamped.
    EmitterLook clamped() const;

    friend bool operator==(const EmitterLook&, const EmitterLook&) = default;
};

// One parameter of the fireworks tree that a slider drives: its key path and its value.
struct LookParameter {
    std::string_view path;
    float value;
};

// The cell parameters the fourteen positions give (everything but the launch point and the
// animation speed, which depend on the stage and the caller's clock), with the rounding
// applyLook describes.
std::array<LookParameter, 14> lookParameters(const EmitterLook& look);

// Sets the parameters of the fireworks tree (fireworksLayer) that the sliders drive, for a
// stage of the given size in points: rocket rate, angle, speed, spread and gravity; burst
// life, speed, spread and gravity; glitter rate, life and size; the launch point (centred,
// position 5 on the bottom edge, each step a tenth of the stage height) and the animation
// speed. Factors 0.1, pi/4, 0.7, -0.85 and the divisor 100 are applied in double precision
// and rounded to single, -1 and 10 in single precision, as the sliders do. Returns false when
// the layer lacks a cell of the fireworks tree (nothing is changed then).
bool applyLook(EmitterLayer& layer, const EmitterLook& look, double stageWidthPoints,
    double stageHeightPoints);

} // namespace starbloom::particles
