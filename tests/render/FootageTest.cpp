/*
 * Renders small frames in memory and checks the pixels by comparing them with one another, since
 * no reference images are stored. The footage tests build settings from one shared seeded scene,
 * render a frame by number and compare two results exactly or by a decibel threshold. The shutter
 * test uses a single moving spark instead and measures the linear light buffer, where brightness
 * can be summed. The job tests replace the output with a small counting sink to see which closing
 * call a run ends in.
 */
#include "render/Footage.h"

#include "FireworksTree.h"
#include "TestScenes.h"
#include "render/FrameLight.h"
#include "render/FrameSink.h"
#include "render/RenderJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace starbloom::render {
namespace {

// Peak signal-to-noise ratio in decibels over every byte, alpha included. An error of one level
// everywhere gives a mean square of 1 and about 48 dB; 28 dB is an error of roughly 10 levels RMS.
// `b` must be at least as long as `a`.
double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        squares += d * d;
    }
    const double mse = squares / static_cast<double>(a.size());
    // Identical buffers would divide by zero, so they report infinity, which passes any "greater
    // than" check.
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

Footage::Settings busy(int width, int height, int fps)
{
    Footage::Settings s;
    s.width = width;
    s.height = height;
    s.rate = FrameRate { fps, 1 };
    s.seed = 99;
    // Frame 0 is second 3 at any rate, so the rockets are already in flight. Frame k shows second
    // 3 + k / fps.
    s.startFrame = 3 * fps;
    s.look.positions[1] = 30; // three rockets a second
    s.threads = 2;
    return s;
}

std::vector<std::uint8_t> frame(const Footage::Settings& settings, long long k)
{
    // A new Footage for each call means no state carries over from a frame rendered before, so
    // frame k must be reachable directly.
    Footage footage(settings, particles::testing::sparkSprite());
    std::vector<std::uint8_t> pixels(
        static_cast<std::size_t>(settings.width) * static_cast<std::size_t>(settings.height) * 4);
    footage.render(k, pixels.data());
    return pixels;
}

// Mean of each 2 x 2 block.
std::vector<std::uint8_t> halved(const std::vector<std::uint8_t>& pixels, int width, int height)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width / 2 * (height / 2) * 4));
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = 0; k < 4; ++k) {
                    // k walks the block: k / 2 is the row and k % 2 the column. With width 640, x
                    // = 1, y = 0 and k = 3, the source is row 1, column 3, which starts at byte
                    // (640 + 3) * 4 = 2572.
                    sum += pixels[static_cast<std::size_t>(
                        ((2 * y + k / 2) * width + 2 * x + k % 2) * 4 + c)];
                }
                // Adding 2 rounds to nearest instead of down: a sum of 2 becomes 1. The largest
                // sum, 1020, still gives 255, so the cast cannot wrap.
                out[static_cast<std::size_t>((y * (width / 2) + x) * 4 + c)]
                    = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

TEST(SceneScale, TheLiveStageFitsEveryFrame)
{
    const SceneScale vga = SceneScale::forFrame(640, 480);
    EXPECT_EQ(vga.pixelsPerPoint, 1.0);
    EXPECT_EQ(vga.stageWidthPoints, 640.0);
    const SceneScale uhd = SceneScale::forFrame(3840, 2160);
    // The tighter side decides: 3840 / 640 is 6 but 2160 / 480 is 4.5. The tall frame below is
    // limited by its width instead.
    EXPECT_EQ(uhd.pixelsPerPoint, 4.5);
    EXPECT_EQ(uhd.stageHeightPoints, 480.0);
    const SceneScale tall = SceneScale::forFrame(1080, 1920);
    EXPECT_EQ(tall.pixelsPerPoint, 1080.0 / 640.0);
    EXPECT_EQ(tall.stageWidthPoints, 640.0);
}

TEST(Footage, ABiggerFrameShowsTheSameComposition)
{
    // Launch point, heights, speeds and sparks scale with the frame: halving a 640 x 360
    // render gives the 320 x 180 render, not a corner of it.
    const auto big = halved(frame(busy(640, 360, 30), 15), 640, 360);
    const auto small = frame(busy(320, 180, 30), 15);
    EXPECT_GT(psnr(big, small), 28.0);
    // A different moment of the same footage is much further off.
    EXPECT_LT(psnr(halved(frame(busy(640, 360, 30), 25), 640, 360), small), 24.0);
}

TEST(Footage, FramesAtTheSameTimeMatchWhateverTheRate)
{
    // Frame 24 at 24 fps and frame 60 at 60 fps both show second 4.
    const auto at24 = frame(busy(320, 240, 24), 24);
    const auto at60 = frame(busy(320, 240, 60), 60);
    // 40 dB allows an error of about 2.5 levels RMS, so the match is close but need not be exact.
    EXPECT_GT(psnr(at24, at60), 40.0);
}

TEST(Footage, OneThreadAndManyDrawTheSameFrames)
{
    Footage::Settings one = busy(200, 150, 30);
    one.threads = 1;
    Footage::Settings many = one;
    many.threads = 0;
    // Exact equality: how the work is split between threads may not change even the rounding of
    // one byte.
    EXPECT_EQ(frame(one, 40), frame(many, 40));
}

TEST(Footage, HighlightsAreSoftUnlessCut)
{
    // A fresh burst: cut at full intensity its core is flat white; soft, nothing is.
    auto pureWhite = [](const std::vector<std::uint8_t>& pixels) {
        int count = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            count += pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 255 ? 1 : 0;
        }
        return count;
    };
    Footage::Settings soft = busy(320, 240, 30);
    Footage::Settings cut = soft;
    cut.highlights = particles::Highlights::Clip;
    long long k = 0;
    // Finds the first frame with at least 20 flat white pixels when cut. The bound is tested
    // first, so the search stops after 90 frames, three seconds at 30 fps.
    while (k < 90 && pureWhite(frame(cut, k)) < 20) {
        ++k;
    }
    ASSERT_LT(k, 90) << "no bright burst in three seconds";
    // Soft must keep under a tenth of the white pixels: against 20 cut ones, 1 passes and 2 fails.
    EXPECT_LT(pureWhite(frame(soft, k)) * 10, pureWhite(frame(cut, k)));
}

// A sink that keeps the frames' count and fails on request.
class CountingSink final : public FrameSink {
public:
    bool open(std::string&) override { return true; }
    bool append(const std::uint8_t* rgba, std::string& error) override
    {
        last.assign(rgba, rgba + 4);
        // The count goes up before the test, so failAt is 1-based and the refused frame is counted
        // too: 5 accepts four frames and refuses the fifth.
        if (++appended == failAt) {
            error = "disk full";
            return false;
        }
        return true;
    }
    bool finish(std::string&) override
    {
        finished = true;
        return true;
    }
    void abort() override { aborted = true; }

    int appended = 0;
    // -1 never equals the count, which starts at 0 and only rises, so by default no append fails.
    int failAt = -1;
    bool finished = false;
    bool aborted = false;
    std::vector<std::uint8_t> last;
};

TEST(RenderJob, WritesEveryFrameOrAbortsOnFailureAndInterruption)
{
    Footage::Settings settings = busy(64, 48, 10);
    {
        Footage footage(settings, particles::testing::sparkSprite());
        CountingSink sink;
        const auto result = RenderJob(footage, sink, 25, false).run();
        EXPECT_EQ(result.outcome, RenderJob::Outcome::Done);
        EXPECT_EQ(result.frames, 25);
        EXPECT_TRUE(sink.finished);
        EXPECT_FALSE(sink.aborted);
    }
    {
        Footage footage(settings, particles::testing::sparkSprite());
        CountingSink sink;
        sink.failAt = 5;
        const auto result = RenderJob(footage, sink, 25, false).run();
        EXPECT_EQ(result.outcome, RenderJob::Outcome::Failed);
        // The sink's own message has to reach the result unchanged.
        EXPECT_EQ(result.error, "disk full");
        EXPECT_TRUE(sink.aborted);
        EXPECT_FALSE(sink.finished);
    }
    {
        Footage footage(settings, particles::testing::sparkSprite());
        CountingSink sink;
        // Raised before run() starts, so the interruption does not depend on timing.
        std::atomic<bool> interrupt { true };
        RenderJob job(footage, sink, 25, false);
        job.setInterruptFlag(&interrupt);
        EXPECT_EQ(job.run().outcome, RenderJob::Outcome::Interrupted);
        EXPECT_TRUE(sink.aborted);
        EXPECT_FALSE(sink.finished);
    }
}

// One white 4 x 4 spark flying right at `speed` points per second, on a 640 x 480 frame (a
// point is a pixel there).
Footage singleSpark(double speed, double shutterDegrees)
{
    particles::EmitterLayer layer = particles::testing::stillLayer(
        { 100, 240 }, particles::testing::whiteSprite(4, 4), particles::Color { 1, 1, 1, 1 });
    layer.emitterCells[0].velocity = speed;
    particles::Simulation simulation(layer);
    // The burst has to come before the simulation is moved into the Footage.
    particles::testing::burst(simulation, 1);
    Footage::Settings s;
    s.width = 640;
    s.height = 480;
    s.rate = FrameRate { 30, 1 };
    s.threads = 2;
    s.shutterDegrees = shutterDegrees;
    s.highlights = particles::Highlights::Clip;
    return Footage(s, std::move(simulation));
}

// Total light shows whether blur keeps energy; the column count measures the streak's length.
struct Spread {
    double light = 0; // red light summed over the frame
    int columns = 0; // columns that hold any light
};

Spread spreadOf(Footage& footage, long long frame)
{
    // The size is fixed to the 640 x 480 that singleSpark sets; footage of another size would not
    // fit these buffers.
    std::vector<std::uint8_t> pixels(640 * 480 * 4);
    std::vector<float> light(640 * 480 * 4);
    footage.render(frame, pixels.data(), light.data());
    Spread spread;
    for (int x = 0; x < 640; ++x) {
        double column = 0;
        for (int y = 0; y < 480; ++y) {
            // No channel offset is added, so this reads red, which is enough for a white spark.
            column += light[static_cast<std::size_t>((y * 640 + x) * 4)];
        }
        spread.light += column;
        spread.columns += column > 1e-4 ? 1 : 0;
    }
    return spread;
}

TEST(Footage, AShutterDrawsTheStreakASparkTravelsWithTheSameLight)
{
    constexpr double kSpeed = 600; // points (pixels) per second
    for (const double degrees : { 180.0, 360.0, 90.0 }) {
        Footage sharp = singleSpark(kSpeed, 0);
        Footage blurred = singleSpark(kSpeed, degrees);
        const Spread still = spreadOf(sharp, 10);
        const Spread streak = spreadOf(blurred, 10);
        // Guards the ratio below: without a visible spark it would divide by almost nothing.
        ASSERT_GT(still.light, 10.0);
        // 600 px/s for (degrees / 360) / 30 s: 10 px at 180 degrees.
        const double travelled = kSpeed * degrees / 360.0 / 30.0;
        // Subtracting the still spark's width leaves only the distance travelled: 10, 20 and 5
        // columns for the three angles. One column of slack covers partly lit ends.
        EXPECT_NEAR(streak.columns - still.columns, travelled, 1.0) << degrees;
        // The streak is longer but dimmer per pixel, so the sum must stay within 1%.
        EXPECT_NEAR(streak.light / still.light, 1.0, 0.01) << degrees;
    }
    // The same frames again: blur keeps rendering deterministic.
    Footage a = singleSpark(kSpeed, 180);
    Footage b = singleSpark(kSpeed, 180);
    std::vector<std::uint8_t> pa(640 * 480 * 4);
    std::vector<std::uint8_t> pb(640 * 480 * 4);
    a.render(7, pa.data());
    b.render(7, pb.data());
    EXPECT_EQ(pa, pb);
}

TEST(Footage, TheLightIsTheFrameBeforeTheDisplayCurve)
{
    // Without blur the 8-bit frame is the light through the display curve, to the level.
    Footage::Settings settings = busy(160, 120, 30);
    // A background other than black lets a mistake in how it is applied show in the comparison.
    settings.background = particles::Color { 0.1f, 0.0f, 0.2f, 1.0f };
    Footage footage(settings, particles::testing::sparkSprite());
    const std::size_t pixels = 160 * 120;
    std::vector<std::uint8_t> rgba(pixels * 4);
    std::vector<float> light(pixels * 4);
    std::vector<float> display(pixels * 4);
    std::vector<std::uint8_t> again(pixels * 4);
    footage.render(20, rgba.data(), light.data());
    // Repeats the last steps by hand with the footage's own background and highlights, so both
    // paths should end in the same bytes.
    displayLight(light.data(), display.data(), pixels, settings.background, settings.highlights);
    toRgba8(display.data(), again.data(), pixels);
    int off = 0;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        // One level of difference is allowed for rounding; anything more counts as off.
        off += std::abs(int(rgba[i]) - int(again[i])) > 1 ? 1 : 0;
    }
    EXPECT_EQ(off, 0);
    // Values above 1 show that the buffer was taken before highlights were limited.
    EXPECT_GT(*std::max_element(light.begin(), light.end()), 1.0f); // light beyond white
}

} // namespace
} // namespace starbloom::render
