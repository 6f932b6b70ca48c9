#include "particles/Renderer.h"

#include "FireworksTree.h"
#include "TestScenes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace starbloom::particles {
namespace {

struct Frame {
    Frame(int w, int h)
        : pixels(static_cast<std::size_t>(w * h * 4), 0)
    {
        target.pixels = pixels.data();
        target.width = w;
        target.height = h;
        target.strideBytes = w * 4;
    }
    std::vector<std::uint8_t> pixels;
    RenderTarget target;
};

// Pixels that differ, and how many of them the whole frame shows black.
struct Difference {
    int pixels = 0;
    int staleOnBlack = 0;
};

Difference compare(const Frame& drawnOn, const Frame& whole)
{
    Difference d;
    for (std::size_t i = 0; i < whole.pixels.size(); i += 4) {
        bool differs = false;
        bool black = true;
        for (std::size_t c = 0; c < 3; ++c) {
            differs = differs || drawnOn.pixels[i + c] != whole.pixels[i + c];
            black = black && whole.pixels[i + c] == 0;
        }
        d.pixels += differs ? 1 : 0;
        d.staleOnBlack += differs && black ? 1 : 0;
    }
    return d;
}

TEST(Renderer, FramesDrawnOnTheLastOneMatchWholeFramesForSeconds)
{
    // Only the blocks with light now or in the last frame are written into a kept target;
    // over hundreds of frames sparks fade, bursts spread and blocks go dark again. Every
    // frame drawn on the one before must equal the same frame drawn whole, or stale light
    // (a block that went dark and was never cleared) stays on the stage.
    constexpr int kFrames = 420;
    constexpr int kCompareEvery = 3;
    Simulation simulation(testing::fireworksLayer(testing::sparkSprite()));
    Renderer drawingOn(3);
    Renderer wholeFrames(3);
    Frame kept(testing::kStageWidth, testing::kStageHeight);
    kept.target.keepsLastFrame = true;
    Frame whole(testing::kStageWidth, testing::kStageHeight);
    std::vector<std::uint8_t> before = whole.pixels;
    int compared = 0;
    long wentDark = 0;
    for (int k = 0; k < kFrames; ++k) {
        simulation.step(1.0 / 60.0);
        drawingOn.render(simulation, kept.target);
        if (k % kCompareEvery != 0) {
            continue;
        }
        wholeFrames.render(simulation, whole.target);
        const Difference d = compare(kept, whole);
        ASSERT_EQ(d.pixels, 0) << "frame " << k << ": " << d.staleOnBlack
                               << " of the differing pixels should be black";
        ++compared;
        for (std::size_t i = 0; i < before.size(); i += 4) {
            wentDark += before[i] + before[i + 1] + before[i + 2] > 0
                    && whole.pixels[i] + whole.pixels[i + 1] + whole.pixels[i + 2] == 0
                ? 1
                : 0;
        }
        before = whole.pixels;
    }
    EXPECT_EQ(compared, (kFrames + kCompareEvery - 1) / kCompareEvery);
    // The scene really lit the stage and let much of it go dark again.
    EXPECT_GT(simulation.liveCount(), 0u);
    EXPECT_GT(wentDark, 10000);
}

} // namespace
} // namespace starbloom::particles
