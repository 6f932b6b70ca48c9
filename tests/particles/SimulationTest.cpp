/*
 * Runs small particle trees for a set time and compares the particles with values worked out from
 * the layer's settings: closed-form motion, birth windows, inherited colour and scale, and live
 * counts. Where no formula is handy, two runs are compared instead, by a hash of their particles
 * when they must agree exactly, or by rendered frames when rounding may differ. Several tests edit
 * the tree through layer() between steps and expect the next step to follow the edit. Particles
 * are picked by the index of their cell, counted in pre-order over the tree.
 */
#include "particles/Simulation.h"

#include "FireworksTree.h"
#include "TestScenes.h"
#include "particles/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace starbloom::particles {
namespace {

// Slack in seconds for comparing ages and birth times.
constexpr double kEps = 1e-4;

// Copies out the particles of one cell, so the result stays usable after later steps. In the
// fireworks tree, 0 is the rocket, 1 its trail, 2 the burst's sparks, 3 the preSpark carriers and
// 4 the carriers' own sub-cell.
std::vector<ParticleState> particlesOf(const Simulation& simulation, std::size_t cell)
{
    std::vector<ParticleState> out;
    simulation.forEachParticle([&](const ParticleState& p) {
        if (p.cellIndex == cell) {
            out.push_back(p);
        }
    });
    return out;
}

// The starting tree with exactly one rocket, born at the start.
class OneRocket : public ::testing::Test {
protected:
    // Has to run before the other helpers, which use the simulation made here. The birth time is
    // worked back from the rocket's age, as the rocket may already have aged by the time the burst
    // returns. Its colour is kept because the rocket is dead when its sparks are compared with it.
    void start(EmitterLayer layer)
    {
        m_simulation = std::make_unique<Simulation>(std::move(layer));
        testing::burst(*m_simulation, 1);
        ASSERT_EQ(m_simulation->liveCount("rocket"), 1u);
        const ParticleState rocket = particlesOf(*m_simulation, 0).at(0);
        m_rocketBirth = m_simulation->time() - rocket.age;
        m_rocketColor = rocket.color;
    }
    // Goes on counting after the rocket has died, since it rests on the birth time and not on the
    // particle.
    double rocketAge() const { return m_simulation->time() - m_rocketBirth; }
    // Steps are whole sixtieths of a second, so the age reached can pass the one asked for by up
    // to a step. Checks that follow should therefore use rocketAge() and not the nominal age. An
    // empty eachStep is skipped.
    void runUntilRocketAge(double age, const std::function<void()>& eachStep = {})
    {
        while (rocketAge() < age) {
            m_simulation->step(1.0 / 60.0);
            if (eachStep) {
                eachStep();
            }
        }
    }

    std::unique_ptr<Simulation> m_simulation;
    double m_rocketBirth = 0;
    Color m_rocketColor;
};

TEST_F(OneRocket, TrailIsShedOnlyDuringItsWindow)
{
    start(testing::fireworksLayer(testing::sparkSprite()));
    double first = 1e9;
    double last = -1e9;
    runUntilRocketAge(0.8, [&] {
        for (const ParticleState& p : particlesOf(*m_simulation, 1)) {
            // The rocket's age when this trail particle was born, which does not change as the
            // particle gets older.
            const double born = m_simulation->time() - p.age - m_rocketBirth;
            first = std::min(first, born);
            last = std::max(last, born);
        }
    });
    // The window runs from 0.01 to 0.71 s and births are 1/45 s (about 0.022 s) apart, so the
    // first and the last each lie within one interval of an end. The count is 45 * 0.7 = 31.5,
    // hence 31 or 32.
    EXPECT_GE(first, 0.01 - kEps);
    EXPECT_LE(first, 0.01 + 1.0 / 45 + kEps);
    EXPECT_LE(last, 0.71 + kEps);
    EXPECT_GE(last, 0.71 - 1.0 / 45 - kEps);
    // 45 per second for 0.7 s, none dead yet.
    EXPECT_GE(m_simulation->liveCount("#1"), 31u);
    EXPECT_LE(m_simulation->liveCount("#1"), 32u);
}

TEST_F(OneRocket, BurstsIntoAThousandSparksAtOnePointFiveSeconds)
{
    start(testing::fireworksLayer(testing::sparkSprite()));
    // Late enough for the rocket to have died at 1.6 s, and early enough that the sparks are only
    // 0.1 to 0.2 s old and all still alive.
    runUntilRocketAge(1.7);
    EXPECT_EQ(m_simulation->liveCount("rocket"), 0u);
    const auto sparks = particlesOf(*m_simulation, 2);
    EXPECT_GE(sparks.size(), 999u);
    EXPECT_LE(sparks.size(), 1000u);
    for (const ParticleState& p : sparks) {
        // Born while the rocket was between 1.5 s and 1.6 s old.
        ASSERT_LE(p.age, rocketAge() - 1.5 + kEps);
        ASSERT_GE(p.age, rocketAge() - 1.6 - kEps);
        // The rocket's colour (times the cell's white) and the cell's scale (times 1).
        ASSERT_NEAR(p.color.r, m_rocketColor.r, 1e-6);
        ASSERT_NEAR(p.color.g, m_rocketColor.g, 1e-6);
        ASSERT_NEAR(p.color.b, m_rocketColor.b, 1e-6);
        // Alpha, scale and angle change linearly from birth: a spark 0.15 s old has alpha 0.97,
        // scale 0.585 and angle 0.3.
        ASSERT_NEAR(p.color.a, 1.0 - 0.2 * p.age, 1e-5);
        ASSERT_NEAR(p.scale, 0.6 - 0.1 * p.age, 1e-5);
        ASSERT_NEAR(p.angle, 2.0 * p.age, 1e-5);
    }
    // preSpark carriers from 1.3 s to the rocket's death, turned white at once.
    const auto carriers = particlesOf(*m_simulation, 3);
    EXPECT_GE(carriers.size(), 29u);
    EXPECT_LE(carriers.size(), 31u);
    for (const ParticleState& p : carriers) {
        ASSERT_GE(p.age, rocketAge() - 1.6 - kEps);
        ASSERT_LE(p.age, rocketAge() - 1.3 + kEps);
        ASSERT_EQ(p.color, (Color { 1, 1, 1, 1 }));
    }
}

TEST_F(OneRocket, SparksExpandAsASmoothShellAt130PointsPerSecond)
{
    EmitterLayer layer = testing::fireworksLayer(testing::sparkSprite());
    EmitterCell& rocket = layer.emitterCells[0];
    rocket.velocity = 0; // a rocket at rest bursts at the emitter position
    // Speed, its spread and gravity must all be zero, or the sparks would be born at different
    // points and the distances below would not be measured from one centre.
    rocket.velocityRange = 0;
    rocket.yAcceleration = 0;
    start(std::move(layer));
    runUntilRocketAge(2.5);
    const auto sparks = particlesOf(*m_simulation, 2);
    ASSERT_GE(sparks.size(), 999u);
    double sumX = 0;
    double sumY = 0;
    std::set<double> ages;
    for (const ParticleState& p : sparks) {
        // Undo the sparks' own gravity; what is left is straight flight from the centre.
        const double dx = p.position.x - 320;
        // The sparks have fallen by half of 80 times the age squared, which is added back here.
        const double dy = p.position.y - 0 + 40 * p.age * p.age;
        const double distance = std::hypot(dx, dy);
        ASSERT_NEAR(distance / p.age, 130, 0.01);
        // Sums unit vectors: directions spread evenly around the circle cancel out, while sparks
        // that all flew one way would give a mean length of 1.
        sumX += dx / distance;
        sumY += dy / distance;
        ages.insert(p.age);
    }
    // All directions, and births spread over the steps rather than clumped per frame.
    EXPECT_LT(std::hypot(sumX, sumY) / static_cast<double>(sparks.size()), 0.1);
    // The births take 0.1 s, about six steps at 60 Hz. Sparks born once per step would show only a
    // handful of distinct ages.
    EXPECT_GT(ages.size(), 990u);
}

TEST(Simulation, MotionIsExactWhateverTheFrameRate)
{
    for (const double hz : { 24.0, 60.0, 144.0 }) {
        SCOPED_TRACE(hz);
        Simulation simulation(testing::fireworksLayer(nullptr));
        testing::burst(simulation, 1);
        const ParticleState start = particlesOf(simulation, 0).at(0);
        testing::run(simulation, 1.0, hz);
        const ParticleState rocket = particlesOf(simulation, 0).at(0);
        // Measured from the state after the burst, when the rocket may already have some age. One
        // second later it is still within its 1.6 s life, so the lookup finds it.
        const double t = rocket.age - start.age;
        EXPECT_NEAR(t, 1.0, 1e-5);
        EXPECT_NEAR(rocket.position.x, start.position.x + start.velocity.x * t, 1e-3);
        EXPECT_NEAR(
            rocket.position.y, start.position.y + start.velocity.y * t - 0.5 * 250 * t * t, 1e-3);
        EXPECT_NEAR(rocket.velocity.y, start.velocity.y - 250 * t, 1e-3);
    }
}

TEST(Simulation, SubCellsInheritHeadingColourAndScaleButNotVelocity)
{
    struct Case {
        double parentLongitude;
        Vec2 childVelocity;
    };
    // The child's heading is the parent's plus a quarter turn: a parent flying right sheds
    // children upwards, and one flying up sheds them to the left. They move at their own 10, with
    // nothing added from the parent's 100.
    const Case cases[] = { { 0, { 0, 10 } }, { std::numbers::pi / 2, { -10, 0 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentLongitude);
        EmitterCell child;
        child.birthRate = 20;
        child.lifetime = 10;
        child.velocity = 10;
        child.emissionLongitude = std::numbers::pi / 2; // left of the parent's heading
        child.color = Color { 0.5f, 1, 1, 1 };
        child.scale = 0.5;
        EmitterCell parent;
        parent.name = "parent";
        parent.lifetime = 10;
        parent.velocity = 100;
        parent.emissionLongitude = c.parentLongitude;
        parent.color = Color { 0.5f, 0.25f, 1, 0.8f };
        parent.scale = 2;
        parent.emitterCells = { child };
        EmitterLayer layer;
        layer.emitterCells = { parent };

        Simulation simulation(layer);
        testing::burst(simulation, 1);
        testing::run(simulation, 0.5);
        const auto children = particlesOf(simulation, 1);
        // 20 per second for 0.5 s is 10, or 11 when a birth falls at both ends. Lifetimes of 10 s
        // keep them all alive.
        EXPECT_GE(children.size(), 10u);
        EXPECT_LE(children.size(), 11u);
        for (const ParticleState& p : children) {
            ASSERT_NEAR(p.velocity.x, c.childVelocity.x, 1e-4);
            ASSERT_NEAR(p.velocity.y, c.childVelocity.y, 1e-4);
            // Colours multiply channel by channel, so red is 0.5 * 0.5 = 0.25 and alpha 0.8 * 1.
            // Scales multiply too: 2 * 0.5 = 1.
            ASSERT_NEAR(p.color.r, 0.25, 1e-6);
            ASSERT_NEAR(p.color.g, 0.25, 1e-6);
            ASSERT_NEAR(p.color.b, 1.0, 1e-6);
            ASSERT_NEAR(p.color.a, 0.8, 1e-6);
            ASSERT_NEAR(p.scale, 1.0, 1e-6);
        }
    }
}

TEST(Simulation, LowBirthRatesAreExactOnAverage)
{
    EmitterCell cell;
    cell.birthRate = 0.5f;
    // Outlives the run, so the live count equals the number of births: 0.5 * 100 = 50. A step of
    // 1/60 s is due only 1/120 of a birth, so the fraction must carry over between steps; rounded
    // down each time, it would never give a particle.
    cell.lifetime = 1000;
    EmitterLayer layer;
    layer.emitterCells = { cell };
    Simulation simulation(layer);
    testing::run(simulation, 100);
    EXPECT_EQ(simulation.liveCount(), 50u);
}

TEST(Simulation, SameSeedSameParticlesOtherSeedOthers)
{
    auto digest = [](std::uint64_t seed) {
        EmitterLayer layer = testing::fireworksLayer(testing::sparkSprite());
        layer.seed = seed;
        layer.emitterCells[0].birthRate = 2;
        Simulation simulation(layer);
        testing::run(simulation, 4);
        // Makes sure the hash covers a busy display. EXPECT is used because ASSERT needs a
        // function that returns void.
        EXPECT_GT(simulation.liveCount(), 1000u);
        return testing::hashParticles(simulation);
    };
    const std::uint64_t first = digest(7);
    EXPECT_EQ(digest(7), first);
    EXPECT_NE(digest(8), first);
}

// Peak signal-to-noise ratio of two frames of the same size, in dB (infinite when equal).
double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Both frames need the same size, as b is read by a's indices, and a must not be empty, since
    // the mean divides by its size. If every byte is off by one level, the mean square is 1 and
    // the result about 48 dB. The limits used below, 40 and 30 dB, stand for mean squares of about
    // 6.5 and 65.
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        squares += d * d;
    }
    const double mse = squares / static_cast<double>(a.size());
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<std::uint8_t> frameAt(std::uint64_t seed, double seconds, double hz)
{
    EmitterLayer layer = testing::fireworksLayer(testing::sparkSprite());
    layer.seed = seed;
    layer.emitterCells[0].birthRate = 3;
    Simulation simulation(layer);
    testing::run(simulation, seconds, hz);
    std::vector<std::uint8_t> pixels(320 * 240 * 4);
    RenderTarget target;
    target.pixels = pixels.data();
    target.width = 320;
    target.height = 240;
    // Half a pixel per point fits 640 x 480 points into the 320 x 240 image.
    target.pixelsPerPoint = 0.5;
    Renderer(1).render(simulation, target);
    return pixels;
}

TEST(Simulation, SameSeedShowsTheSameDisplayWhateverTheStepLength)
{
    // 24 frames per second in three sub-steps each, against 60 plain steps per second, and
    // against 1/7 s steps; only rounding may differ.
    const auto reference = frameAt(21, 4.0, 60.0);
    // 4 s is a whole number of steps at each rate (240, 288 and 28), so the frames show the same
    // moment.
    EXPECT_GT(psnr(frameAt(21, 4.0, 72.0), reference), 40.0);
    EXPECT_GT(psnr(frameAt(21, 4.0, 7.0), reference), 40.0);
    // The measure tells displays apart: another seed is far off.
    EXPECT_LT(psnr(frameAt(22, 4.0, 60.0), reference), 30.0);
}

TEST(Simulation, CopiesContinueIndependently)
{
    auto original = std::make_unique<Simulation>(testing::fireworksLayer(nullptr));
    original->layer().emitterCells[0].birthRate = 3;
    testing::run(*original, 2);
    // Taken in mid-flight, so the hashes below agree only if the copy carries everything that
    // decides later births and motion.
    Simulation copy = *original;
    testing::run(copy, 1);
    testing::run(*original, 1);
    EXPECT_EQ(testing::hashParticles(copy), testing::hashParticles(*original));
    // The copy reads its own tree, not the original's.
    original.reset();
    copy.layer().emitterCells[0].birthRate = 0;
    // 2 s is longer than a rocket's 1.6 s life, so with no new births the last one is gone.
    testing::run(copy, 2);
    EXPECT_EQ(copy.liveCount("rocket"), 0u);
}

TEST(Simulation, SpeedScalesTimeAndZeroFreezes)
{
    Simulation simulation(testing::fireworksLayer(testing::sparkSprite()));
    simulation.layer().emitterCells[0].birthRate = 2;
    testing::run(simulation, 3);
    ASSERT_GT(simulation.liveCount(), 0u);

    simulation.layer().speed = 0;
    const std::uint64_t before = testing::hashParticles(simulation);
    const double time = simulation.time();
    const std::size_t live = simulation.liveCount();
    testing::run(simulation, 1);
    // Compared exactly: a frozen step must not move the clock even by a rounding error.
    EXPECT_EQ(simulation.time(), time);
    EXPECT_EQ(simulation.liveCount(), live);
    EXPECT_EQ(testing::hashParticles(simulation), before);

    simulation.layer().speed = 0.5f;
    simulation.step(0.1);
    // 0.1 s at half speed moves the simulation's clock by 0.05 s.
    EXPECT_DOUBLE_EQ(simulation.time(), time + 0.05);
}

TEST(Simulation, ParticleCeilingHolds)
{
    EmitterLayer layer = testing::stressLayer(testing::sparkSprite());
    layer.maxParticles = 500;
    Simulation simulation(layer);
    std::size_t dropped = 0;
    for (int i = 0; i < 4 * 60; ++i) {
        simulation.step(1.0 / 60);
        ASSERT_LE(simulation.liveCount(), 500u);
        // The profile describes the last step only, so drops are added up inside the loop. A total
        // above zero shows that the layer really pushed against the ceiling.
        dropped += simulation.lastStepProfile().dropped;
    }
    EXPECT_GT(dropped, 0u);
}

TEST(Simulation, ColourStaysInRangeAndScaleNeverNegative)
{
    EmitterCell cell;
    cell.birthRate = 500;
    cell.lifetime = 2;
    cell.color = Color { 0.5f, 0.5f, 0.5f, 0.5f };
    // Spreads this wide around 0.5, with speeds of 3 per second on top, drive values well past
    // both ends. A scale of 0.5 shrinking at 3 per second reaches zero after 1/6 s, long before
    // the particle dies.
    cell.redRange = cell.greenRange = cell.blueRange = cell.alphaRange = 2;
    cell.redSpeed = 3;
    cell.greenSpeed = -3;
    cell.alphaSpeed = 3;
    cell.scale = 0.5;
    cell.scaleRange = 2;
    cell.scaleSpeed = -3;
    EmitterLayer layer;
    layer.emitterCells = { cell };
    Simulation simulation(layer);
    bool sawZero = false;
    bool sawOne = false;
    for (int i = 0; i < 60; ++i) {
        simulation.step(1.0 / 60);
        simulation.forEachParticle([&](const ParticleState& p) {
            for (const float v : { p.color.r, p.color.g, p.color.b, p.color.a }) {
                // A failed ASSERT leaves only this lambda, so the remaining particles are still
                // visited.
                ASSERT_GE(v, 0.0f);
                ASSERT_LE(v, 1.0f);
                // Exact comparison is meant here: a value held at its limit equals it, which shows
                // that the limits were reached and not merely approached.
                sawZero = sawZero || v == 0.0f;
                sawOne = sawOne || v == 1.0f;
            }
            ASSERT_GE(p.scale, 0.0);
        });
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawOne);
}

TEST(Simulation, CellsAreFoundByNameOrPreOrderIndex)
{
    Simulation simulation(testing::fireworksLayer(nullptr));
    EXPECT_EQ(simulation.cellCount(), 5u);
    EXPECT_EQ(simulation.cellIndex("rocket"), 0u);
    EXPECT_EQ(simulation.cellIndex("firework"), 2u);
    EXPECT_EQ(simulation.cellIndex("preSpark"), 3u);
    EXPECT_EQ(simulation.cellIndex("#4"), 4u);
    EXPECT_EQ(simulation.parentIndex(4), 3u);
    EXPECT_FALSE(simulation.parentIndex(0).has_value());
    // With five cells the last valid index is 4, so "#5" is just past the end. An unknown name
    // gives no index and a live count of zero, not an error.
    for (const char* unknown : { "", "#", "#5", "#x", "sparkle" }) {
        EXPECT_FALSE(simulation.cellIndex(unknown).has_value()) << unknown;
        EXPECT_EQ(simulation.liveCount(unknown), 0u);
    }
}

TEST(Simulation, StructuralEditsRestartThePools)
{
    Simulation simulation(testing::fireworksLayer(nullptr));
    simulation.layer().emitterCells[0].birthRate = 5;
    testing::run(simulation, 1);
    ASSERT_GT(simulation.liveCount(), 0u);
    // Removes preSpark together with its sub-cell, leaving three cells; the new top-level cell
    // makes four and comes last in pre-order, at index 3.
    simulation.layer().emitterCells[0].emitterCells.pop_back();
    simulation.layer().emitterCells.push_back(EmitterCell {});
    simulation.step(1.0 / 60);
    EXPECT_EQ(simulation.cellCount(), 4u);
    EXPECT_EQ(simulation.cellIndex("#3"), 3u);
    // A second of launches at 5 per second would leave about five rockets alive had the pools been
    // kept. After the restart, one step of 1/60 s has room for one birth at most.
    EXPECT_LE(simulation.liveCount(), 1u);
}

} // namespace
} // namespace starbloom::particles
