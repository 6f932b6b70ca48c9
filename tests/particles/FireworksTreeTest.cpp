/*
 * Pins down the starting fireworks tree: first the nesting, order and names of its cells, then
 * their numbers, then the stress variant. Other tests reach cells by index, such as 1 for firework
 * and 2 for preSpark, so a reordering should fail here first. Each test builds its own layer, and
 * nothing is shared between them.
 */
#include "FireworksTree.h"

#include <gtest/gtest.h>

#include <numbers>

namespace starbloom::particles {
namespace {

constexpr double pi = std::numbers::pi;

TEST(FireworksTree, LayerAndCellListsAreBuiltInOrder)
{
    const EmitterLayer layer = testing::fireworksLayer(testing::sparkSprite());
    EXPECT_EQ(layer.emitterPosition, (Vec2 { 320, 0 }));
    EXPECT_EQ(layer.renderMode, RenderMode::Additive);
    EXPECT_EQ(layer.speed, 1.0f);
    // Size checks that guard an index are ASSERTs, because carrying on after a failure would read
    // past the end of the vector.
    ASSERT_EQ(layer.emitterCells.size(), 1u);
    const EmitterCell& rocket = layer.emitterCells[0];
    EXPECT_EQ(rocket.name, "rocket");
    ASSERT_EQ(rocket.emitterCells.size(), 3u);
    const EmitterCell& trail = rocket.emitterCells[0];
    const EmitterCell& firework = rocket.emitterCells[1];
    const EmitterCell& preSpark = rocket.emitterCells[2];
    EXPECT_EQ(trail.name, "");
    EXPECT_EQ(firework.name, "firework");
    EXPECT_EQ(preSpark.name, "preSpark");
    EXPECT_TRUE(trail.emitterCells.empty());
    EXPECT_TRUE(firework.emitterCells.empty());
    ASSERT_EQ(preSpark.emitterCells.size(), 1u);
    EXPECT_EQ(preSpark.emitterCells[0].name, "");
    EXPECT_TRUE(preSpark.emitterCells[0].emitterCells.empty());

    // Only the three drawing cells carry the sprite, and they share it.
    EXPECT_EQ(rocket.contents, nullptr);
    EXPECT_EQ(preSpark.contents, nullptr);
    // This has to be an ASSERT_NE against null: the two comparisons below would also hold if all
    // three sprites were missing.
    ASSERT_NE(trail.contents, nullptr);
    EXPECT_EQ(firework.contents, trail.contents);
    EXPECT_EQ(preSpark.emitterCells[0].contents, trail.contents);
}

// Literals follow the type of each field: an f suffix for single precision, none for double. Exact
// equality depends on that, since 0.1f and 0.1 are different values.
TEST(FireworksTree, CellValuesMatchTheStartingDisplay)
{
    const EmitterLayer layer = testing::fireworksLayer(testing::sparkSprite());
    const EmitterCell& rocket = layer.emitterCells[0];
    const EmitterCell& trail = rocket.emitterCells[0];
    const EmitterCell& firework = rocket.emitterCells[1];
    const EmitterCell& preSpark = rocket.emitterCells[2];
    const EmitterCell& sparkle = preSpark.emitterCells[0];

    EXPECT_EQ(rocket.birthRate, 0.5f);
    EXPECT_EQ(rocket.lifetime, 1.6f);
    EXPECT_EQ(rocket.velocity, 400);
    EXPECT_EQ(rocket.velocityRange, 100);
    EXPECT_EQ(rocket.emissionLongitude, pi / 2);
    EXPECT_EQ(rocket.emissionRange, pi / 4);
    EXPECT_EQ(rocket.yAcceleration, -250);
    EXPECT_EQ(rocket.color, (Color { 0.5f, 0.5f, 0.5f, 1.0f }));
    EXPECT_EQ(rocket.redRange, 0.5f);
    EXPECT_EQ(rocket.greenRange, 0.5f);
    EXPECT_EQ(rocket.blueRange, 0.5f);

    EXPECT_EQ(trail.birthRate, 45.0f);
    EXPECT_EQ(trail.lifetime, 1.5f);
    EXPECT_EQ(trail.velocity, 100);
    EXPECT_EQ(trail.emissionLongitude, 2 * pi);
    EXPECT_EQ(trail.emissionRange, pi / 7);
    EXPECT_EQ(trail.yAcceleration, -350);
    EXPECT_EQ(trail.scale, 0.4);
    EXPECT_EQ(trail.scaleRange, 0.1);
    EXPECT_EQ(trail.scaleSpeed, -0.1);
    EXPECT_EQ(trail.alphaSpeed, -0.7f);
    EXPECT_EQ(trail.beginTime, 0.01);
    EXPECT_EQ(trail.duration, 0.7);

    EXPECT_EQ(firework.birthRate, 9999.0f);
    EXPECT_EQ(firework.lifetime, 2.0f);
    EXPECT_EQ(firework.velocity, 130);
    EXPECT_EQ(firework.velocityRange, 0);
    EXPECT_EQ(firework.emissionRange, 2 * pi);
    EXPECT_EQ(firework.yAcceleration, -80);
    EXPECT_EQ(firework.scale, 0.6);
    EXPECT_EQ(firework.scaleSpeed, -0.1);
    EXPECT_EQ(firework.alphaSpeed, -0.2f);
    EXPECT_EQ(firework.spin, 2);
    // Begin time and duration add up to 1.6, the same as the rocket's lifetime, so a change to one
    // of the three numbers should be weighed against the others.
    EXPECT_EQ(firework.beginTime, 1.5);
    EXPECT_EQ(firework.duration, 0.1);

    // Derived from the firework cell.
    EXPECT_DOUBLE_EQ(preSpark.velocity, 91);
    // Set against the firework cell, 91 is 0.7 of 130, -68 is 0.85 of -80, and 1.3 is 0.2 less
    // than 1.5. EXPECT_DOUBLE_EQ allows for the last-bit rounding such arithmetic can leave, where
    // EXPECT_EQ would not.
    EXPECT_DOUBLE_EQ(preSpark.yAcceleration, -68);
    EXPECT_DOUBLE_EQ(preSpark.beginTime, 1.3);
    EXPECT_EQ(preSpark.emissionRange, 2 * pi);
    EXPECT_EQ(preSpark.birthRate, 100.0f);
    EXPECT_EQ(preSpark.lifetime, 1.8f);
    EXPECT_EQ(preSpark.scale, 0.6);
    EXPECT_EQ(preSpark.redSpeed, 100.0f);
    EXPECT_EQ(preSpark.greenSpeed, 100.0f);
    EXPECT_EQ(preSpark.blueSpeed, 100.0f);

    EXPECT_EQ(sparkle.birthRate, 10.0f);
    EXPECT_EQ(sparkle.lifetime, 0.05f);
    EXPECT_EQ(sparkle.yAcceleration, -250);
    EXPECT_EQ(sparkle.beginTime, 0.8);
}

TEST(FireworksTree, StressLayerChangesOnlyRocketRateAndSparkLife)
{
    const EmitterLayer layer = testing::stressLayer(testing::sparkSprite());
    EXPECT_EQ(layer.emitterCells[0].birthRate, 5.0f);
    EXPECT_EQ(layer.emitterCells[0].emitterCells[1].lifetime, 6.0f);
    // Velocity stands in for the fields that stressLayer must leave alone; 130 is the value from
    // the starting tree.
    EXPECT_EQ(layer.emitterCells[0].emitterCells[1].velocity, 130);
}

} // namespace
} // namespace starbloom::particles
