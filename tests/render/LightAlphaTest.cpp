#include "render/LightAlpha.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace starbloom::render {
namespace {

// Every colour of light on a coarse grid, as an opaque render over black would hold it.
std::vector<std::uint8_t> allLights()
{
    std::vector<std::uint8_t> pixels;
    for (int r = 0; r < 256; r += 5) {
        for (int g = 0; g < 256; g += 3) {
            for (int b = 0; b < 256; b += 7) {
                pixels.insert(pixels.end(),
                    { static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                        static_cast<std::uint8_t>(b), 255 });
            }
        }
    }
    return pixels;
}

TEST(LightAlpha, OverBlackGivesTheOpaqueRenderBack)
{
    const std::vector<std::uint8_t> opaque = allLights();
    std::vector<std::uint8_t> frame = opaque;
    lightToStraightAlpha(frame.data(), frame.size() / 4);
    compositeOverBlack(frame.data(), frame.size() / 4);
    int worst = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        worst = std::max(worst, std::abs(frame[i] - opaque[i]));
    }
    EXPECT_LE(worst, 1);
}

TEST(LightAlpha, NoLightIsClearAndAlphaNeverExceedsTheLight)
{
    std::vector<std::uint8_t> frame = allLights();
    const std::vector<std::uint8_t> light = frame;
    lightToStraightAlpha(frame.data(), frame.size() / 4);
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(frame[3], 0); // black is fully clear
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        const int brightest = std::max({ light[i], light[i + 1], light[i + 2] });
        ASSERT_EQ(frame[i + 3], brightest);
    }
}

TEST(LightAlpha, OverABrightPictureLightAddsAndLeavesNoDarkHalo)
{
    // A bright warm picture under every light: "over" with this alpha never takes the
    // picture below itself in the light's brightest channel, and grey light is a screen
    // blend, brighter in every channel.
    const std::uint8_t picture[3] = { 230, 200, 160 };
    std::vector<std::uint8_t> frame = allLights();
    const std::vector<std::uint8_t> light = frame;
    lightToStraightAlpha(frame.data(), frame.size() / 4);
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        const double a = frame[i + 3] / 255.0;
        int brightestChannel = 0;
        for (int c = 1; c < 3; ++c) {
            if (light[i + c] > light[i + brightestChannel]) {
                brightestChannel = c;
            }
        }
        const bool grey = light[i] == light[i + 1] && light[i + 1] == light[i + 2];
        for (int c = 0; c < 3; ++c) {
            const double over = frame[i + c] / 255.0 * a + picture[c] / 255.0 * (1 - a);
            if (c == brightestChannel || grey) {
                ASSERT_GE(over, picture[c] / 255.0 - 0.5 / 255) << i << " " << c;
            }
        }
    }
}

} // namespace
} // namespace starbloom::render
