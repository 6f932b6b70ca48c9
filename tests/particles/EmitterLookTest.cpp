/*
 * Checks how a set of slider positions is written into the fireworks tree, and how out-of-range
 * positions are pulled back. The mapping tests build a layer, pass it to applyLook with a stage
 * size, and read the result back through key paths or fields. Slider positions are addressed by
 * bare index, so these tests depend on the slider order as much as on the mapping itself.
 */
#include "particles/EmitterLook.h"

#include "FireworksTree.h"
#include "particles/KeyPath.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace starbloom::particles {
namespace {

// The untouched copy in start is the reference, so a change to the starting tree or to the factory
// positions alone shows up as a mismatch here.
TEST(EmitterLook, FactoryPositionsGiveTheStartingTreeOnAnyStage)
{
    const EmitterLayer start = testing::fireworksLayer(nullptr);
    EmitterLayer layer = start;
    ASSERT_TRUE(applyLook(layer, EmitterLook {}, 640, 480));
    for (const char* path : { "emitterCells.rocket.birthRate", "emitterCells.rocket.emissionRange",
             "emitterCells.rocket.velocity", "emitterCells.rocket.velocityRange",
             "emitterCells.rocket.yAcceleration",
             "emitterCells.rocket.emitterCells.firework.lifetime",
             "emitterCells.rocket.emitterCells.firework.velocity",
             "emitterCells.rocket.emitterCells.firework.velocityRange",
             "emitterCells.rocket.emitterCells.firework.yAcceleration",
             "emitterCells.rocket.emitterCells.preSpark.birthRate",
             "emitterCells.rocket.emitterCells.preSpark.lifetime",
             "emitterCells.rocket.emitterCells.preSpark.scale",
             "emitterCells.rocket.emitterCells.preSpark.velocity",
             "emitterCells.rocket.emitterCells.preSpark.yAcceleration", "speed" }) {
        // The sliders hand over single-precision values (pi/4 arrives rounded).
        ASSERT_TRUE(value(layer, path).has_value()) << path;
        // Both sides are narrowed to float before comparing. The tree holds pi/4 as a double,
        // which differs from the float nearest to it, so comparing the doubles directly would fail
        // although the slider is right.
        EXPECT_EQ(static_cast<float>(*value(layer, path)), static_cast<float>(*value(start, path)))
            << path;
    }
    EXPECT_EQ(layer.emitterPosition, (Vec2 { 320, 0 }));

    // Applying a look again to the same layer must depend only on the new stage size, not on the
    // earlier position. Half of 853.5 is 426.75, which binary floating point holds exactly, so
    // plain equality works.
    ASSERT_TRUE(applyLook(layer, EmitterLook {}, 853.5, 480));
    EXPECT_EQ(layer.emitterPosition, (Vec2 { 426.75, 0 }));
}

TEST(EmitterLook, PositionsMapAsTheSlidersDo)
{
    EmitterLook look;
    look.positions[0] = 10; // launch height: half a stage above the bottom edge
    look.positions[6] = 12.5f; // burst life 1.25 s
    look.positions[13] = 0; // frozen
    EmitterLayer layer = testing::fireworksLayer(nullptr);
    ASSERT_TRUE(applyLook(layer, look, 640, 480));
    EXPECT_EQ(layer.emitterPosition, (Vec2 { 320, 240 }));
    // Position 12.5 becomes 1.25 seconds, so this slider counts in tenths. An unresolved path
    // would give an empty optional, which never equals a number.
    EXPECT_EQ(value(layer, "emitterCells.rocket.emitterCells.firework.lifetime"),
        static_cast<double>(1.25f));
    EXPECT_EQ(layer.speed, 0.0f);
}

TEST(EmitterLook, NamesRowsAndOrderFollowTheStoredRows)
{
    const auto& sliders = EmitterLook::sliders();
    EXPECT_EQ(sliders.front().row, "Value10");
    EXPECT_EQ(sliders.back().row, "Value23");
    // Index 6 is the one the mapping test above sets to change the burst life, so name lookup and
    // bare indices must agree.
    EXPECT_EQ(EmitterLook::indexOf("explodeLife"), 6u);
    EXPECT_EQ(EmitterLook::indexOf("nonsense"), std::nullopt);
    EXPECT_EQ(EmitterLook {}.positions[3], 400.0f);
}

TEST(EmitterLook, ATreeWithoutTheFireworksCellsIsLeftAlone)
{
    EmitterLayer layer;
    // One unnamed cell keeps the list from being empty, so the refusal has to come from the
    // missing fireworks cells. The position of 1, 2 would turn into 320, 0 if the layer were
    // written before that check.
    layer.emitterCells = { EmitterCell {} };
    layer.emitterPosition = { 1, 2 };
    EXPECT_FALSE(applyLook(layer, EmitterLook {}, 640, 480));
    EXPECT_EQ(layer.emitterPosition, (Vec2 { 1, 2 }));
}

TEST(EmitterLook, PositionsAreClampedIntoTheSlidersRanges)
{
    const auto& sliders = EmitterLook::sliders();
    // A factory position outside its own range would be altered by clamping, and an untouched look
    // would then no longer give the starting tree.
    for (std::size_t i = 0; i < EmitterLook::kCount; ++i) {
        EXPECT_LE(sliders[i].minimum, sliders[i].resetPosition) << sliders[i].name;
        EXPECT_GE(sliders[i].maximum, sliders[i].resetPosition) << sliders[i].name;
    }
    struct Case {
        std::size_t index;
        float position;
        float clamped;
    };
    // The cases cover above, below and inside a range, then the non-finite inputs: NaN must land
    // on the minimum, here 1, and positive infinity on the maximum, here 1000. A NaN that slipped
    // through would fail the comparison, since NaN equals nothing.
    for (const Case& c : { Case { 13, 1e30f, 300 }, Case { 13, -1, 0 }, Case { 13, 150, 150 },
             Case { 6, 0, 1 }, Case { 6, std::numeric_limits<float>::quiet_NaN(), 1 },
             Case { 3, std::numeric_limits<float>::infinity(), 1000 } }) {
        EXPECT_EQ(EmitterLook::clampPosition(c.index, c.position), c.clamped) << c.position;
    }
    EmitterLook wild;
    // The value is finite but far beyond the ranges, so each clamped position must equal its
    // slider's maximum.
    wild.positions.fill(1e30f);
    const EmitterLook tame = wild.clamped();
    for (std::size_t i = 0; i < EmitterLook::kCount; ++i) {
        EXPECT_EQ(tame.positions[i], sliders[i].maximum);
    }
}

} // namespace
} // namespace starbloom::particles
