/*
 * Exercises reading and writing layer values by dotted path, where cells are picked by name and
 * the last part names a number. Good paths are written, read back and checked against the real
 * field; bad ones must report an error and leave the layer as it was. The last test goes through
 * Simulation, which applies the same paths to the layer it holds.
 */
#include "particles/KeyPath.h"

#include "FireworksTree.h"
#include "particles/Simulation.h"

#include <gtest/gtest.h>

#include <functional>

namespace starbloom::particles {
namespace {

// One write to try. The expected value is separate from the written one because a float field
// cannot hold every double: 0.1 reads back as double(0.1f).
struct SetCase {
    const char* path;
    double value;
    double expected; // what reads back
    std::function<double(const EmitterLayer&)> field; // where it must land
};

TEST(KeyPath, SetsAndReadsBackNestedValues)
{
    // The explicit return type matters: without it the lambda would return by value and copy the
    // whole cell tree on each call. The table's lambdas capture this one by reference, so it must
    // outlive them.
    const auto rocket
        = [](const EmitterLayer& l) -> const EmitterCell& { return l.emitterCells[0]; };
    const SetCase cases[] = {
        { "speed", 0.25, 0.25, [](const EmitterLayer& l) { return double(l.speed); } },
        { "birthRate", 2, 2, [](const EmitterLayer& l) { return double(l.birthRate); } },
        { "emitterPosition.x", 123.4, 123.4,
            [](const EmitterLayer& l) { return l.emitterPosition.x; } },
        { "emitterPosition.y", -240, -240,
            [](const EmitterLayer& l) { return l.emitterPosition.y; } },
        // Single-precision fields round to float, double ones keep the value.
        { "emitterCells.rocket.birthRate", 0.1, double(0.1f),
            [&](const EmitterLayer& l) { return double(rocket(l).birthRate); } },
        { "emitterCells.rocket.velocity", 0.1, 0.1,
            [&](const EmitterLayer& l) { return rocket(l).velocity; } },
        { "emitterCells.rocket.emissionRange", 0.7853981633974483, 0.7853981633974483,
            [&](const EmitterLayer& l) { return rocket(l).emissionRange; } },
        { "emitterCells.rocket.color.green", 0.3, double(0.3f),
            [&](const EmitterLayer& l) { return double(rocket(l).color.g); } },
        { "emitterCells.rocket.redRange", 0.7, double(0.7f),
            [&](const EmitterLayer& l) { return double(rocket(l).redRange); } },
        { "emitterCells.rocket.emitterCells.firework.lifetime", 3.3, double(3.3f),
            [&](const EmitterLayer& l) { return double(rocket(l).emitterCells[1].lifetime); } },
        { "emitterCells.rocket.emitterCells.firework.yAcceleration", -12.5, -12.5,
            [&](const EmitterLayer& l) { return rocket(l).emitterCells[1].yAcceleration; } },
        { "emitterCells.rocket.emitterCells.preSpark.scale", 0.7, 0.7,
            [&](const EmitterLayer& l) { return rocket(l).emitterCells[2].scale; } },
        { "emitterCells.rocket.emitterCells.preSpark.alphaSpeed", -0.3, double(-0.3f),
            [&](const EmitterLayer& l) { return double(rocket(l).emitterCells[2].alphaSpeed); } },
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh layer for each case keeps one write from hiding the failure of another.
        EmitterLayer layer = testing::fireworksLayer(nullptr);
        std::string error;
        ASSERT_TRUE(setValue(layer, c.path, c.value, &error)) << error;
        EXPECT_EQ(value(layer, c.path), c.expected);
        // Reading the field directly catches a setter and getter that agree with each other but
        // use the wrong field.
        EXPECT_EQ(c.field(layer), c.expected);
    }
}

TEST(KeyPath, UnknownOrMalformedPathsFailWithoutChangingAnything)
{
    // Besides unknown names, the list holds paths that stop too early, at a cell, a colour or a
    // point, where there is no single number to set, as well as an empty cell name and an empty
    // path.
    const char* const paths[] = {
        "emitterCells.nope.birthRate",
        "emitterCells.rocket.bogus",
        "emitterCells.rocket",
        "emitterCells.rocket.emitterCells.firework",
        "emitterCells.rocket.emitterCells.sparkle.lifetime",
        "emitterCells..birthRate",
        "emitterCells.rocket.color",
        "emitterPosition",
        "bogus",
        "",
    };
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        EmitterLayer layer = testing::fireworksLayer(nullptr);
        std::string error;
        EXPECT_FALSE(setValue(layer, path, 7.0, &error));
        // The message must quote the whole path as given, so even the empty path has to appear as
        // a pair of quotes.
        EXPECT_NE(error.find('"' + std::string(path) + '"'), std::string::npos) << error;
        EXPECT_FALSE(value(layer, path).has_value());
        // The attempted value, 7, differs from all three numbers checked here, so a write that
        // landed in one of them would show.
        EXPECT_EQ(layer.emitterCells[0].birthRate, 0.5f);
        EXPECT_EQ(layer.emitterCells[0].emitterCells[1].lifetime, 2.0f);
        EXPECT_EQ(layer.speed, 1.0f);
    }
}

TEST(KeyPath, SimulationEditsItsOwnLayer)
{
    Simulation simulation(testing::fireworksLayer(nullptr));
    EXPECT_TRUE(simulation.setValue("emitterCells.rocket.emitterCells.preSpark.birthRate", 40));
    // Index 2 is preSpark. Checking the field through layer() shows that the edit reached the
    // simulation's own tree, not just a value that reads back.
    EXPECT_EQ(simulation.layer().emitterCells[0].emitterCells[2].birthRate, 40.0f);
    EXPECT_EQ(simulation.value("emitterCells.rocket.emitterCells.preSpark.birthRate"), 40.0);
    std::string error;
    EXPECT_FALSE(simulation.setValue("emitterCells.rocket.nothing", 1, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace starbloom::particles
