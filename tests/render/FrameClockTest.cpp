/*
 * Checks that a clock stepping a simulation directly reaches the same state, and the same pixels,
 * as Footage rendering the same frames. Each test takes a copy of the simulation from a fresh
 * Footage and advances that copy with FrameClock. The first compares time, live count and a
 * drawing of the copy with what Footage made; the second asks for a time off the frame grid and
 * then for a frame behind the clock.
 */
#include "render/FrameClock.h"

#include "FireworksTree.h"
#include "particles/Renderer.h"
#include "render/Footage.h"

#include <gtest/gtest.h>

#include <vector>

namespace starbloom::render {
namespace {

// Rows are packed without padding, so the result can be compared byte for byte with the buffer
// Footage::render fills. Scale and background come from the footage, so that a mismatch points at
// the particles.
std::vector<std::uint8_t> draw(
    const Footage& footage, const particles::Simulation& simulation, particles::Renderer& renderer)
{
    const Footage::Settings& s = footage.settings();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(s.width) * s.height * 4);
    particles::RenderTarget target;
    target.pixels = pixels.data();
    target.width = s.width;
    target.height = s.height;
    target.strideBytes = static_cast<std::ptrdiff_t>(s.width) * 4;
    target.order = particles::PixelOrder::Rgba8888;
    target.pixelsPerPoint = footage.scale().pixelsPerPoint;
    target.background = s.background;
    renderer.render(simulation, target);
    return pixels;
}

// A simulation stepped by the clock shows what the render command shows, frame for frame.
TEST(FrameClock, StepsAsTheRenderCommandDoes)
{
    for (const FrameRate rate :
        { FrameRate { 30, 1 }, FrameRate { 25, 1 }, FrameRate { 24000, 1001 } }) {
        SCOPED_TRACE(rate.text());
        Footage::Settings settings;
        settings.width = 160;
        settings.height = 120;
        settings.rate = rate;
        settings.seed = 7;
        settings.look.positions[1] = 30; // three rockets a second
        settings.threads = 1;
        Footage footage(settings, particles::testing::sparkSprite());
        particles::Simulation copy = footage.simulation();
        FrameClock clock(rate);
        particles::Renderer renderer(1);
        std::vector<std::uint8_t> rendered(static_cast<std::size_t>(160 * 120 * 4));
        // k runs from 0 to 10 one by one, then 17, 24 and so on to 87, so the clock must also
        // cross seven frames in one call.
        for (long long k = 0; k < 90; k += (k < 10 ? 1 : 7)) {
            footage.render(k, rendered.data());
            ASSERT_TRUE(clock.advanceToFrame(copy, k));
            ASSERT_EQ(copy.time(), footage.simulation().time()) << "frame " << k;
            ASSERT_EQ(copy.liveCount(), footage.simulation().liveCount()) << "frame " << k;
            ASSERT_EQ(draw(footage, copy, renderer), rendered) << "frame " << k;
        }
    }
}

// A time inside a sub-step splits that one; the frames after it stay on the grid.
TEST(FrameClock, ATimeInsideASubStepSplitsItAndTheGridGoesOn)
{
    const FrameRate rate { 25, 1 };
    Footage::Settings settings;
    settings.rate = rate;
    Footage footage(settings, particles::testing::sparkSprite());
    particles::Simulation simulation = footage.simulation();
    FrameClock clock(rate);
    ASSERT_EQ(clock.subStepsPerFrame(), 3);
    ASSERT_TRUE(clock.advanceToTime(simulation, 0.5)); // inside frame 12's last sub-step
    EXPECT_EQ(clock.seconds(), 0.5);
    EXPECT_DOUBLE_EQ(simulation.time(), 0.5);
    ASSERT_TRUE(clock.advanceToFrame(simulation, 13));
    // Frame 13 is 13 * 3 = 39 sub-steps of 1/75 s, or 0.52 s.
    EXPECT_EQ(clock.seconds(), 39.0 / 75.0);
    EXPECT_DOUBLE_EQ(simulation.time(), 39.0 / 75.0);
    // Never back.
    ASSERT_TRUE(clock.advanceToFrame(simulation, 2));
    // The call succeeds but leaves the clock at frame 13.
    EXPECT_EQ(clock.seconds(), 39.0 / 75.0);
}

} // namespace
} // namespace starbloom::render
