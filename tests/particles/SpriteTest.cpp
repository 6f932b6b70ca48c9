#include "particles/Sprite.h"
#include "particles/StampCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace starbloom::particles {
namespace {

TEST(Sprite, StoresPremultipliedTexelsFromEitherInput)
{
    // 2 x 1 texels in rows of 12 bytes (4 bytes of padding).
    const std::vector<std::uint8_t> bytes = { 255, 102, 0, 51, 10, 20, 30, 255, 9, 9, 9, 9 };
    const auto straight = Sprite::fromRgba8(2, 1, bytes.data(), 12);
    const auto premultiplied = Sprite::fromPremultipliedRgba8(2, 1, bytes.data(), 12);
    ASSERT_NE(straight, nullptr);
    ASSERT_NE(premultiplied, nullptr);
    EXPECT_EQ(straight->width(), 2);
    EXPECT_EQ(straight->height(), 1);

    const Color s = straight->texel(0, 0);
    EXPECT_FLOAT_EQ(s.a, 0.2f);
    EXPECT_FLOAT_EQ(s.r, 0.2f);
    EXPECT_FLOAT_EQ(s.g, 0.4f * 0.2f);
    EXPECT_FLOAT_EQ(s.b, 0.0f);
    // Premultiplied bytes are taken as they are, but colour never exceeds alpha.
    const Color p = premultiplied->texel(0, 0);
    EXPECT_FLOAT_EQ(p.a, 0.2f);
    EXPECT_FLOAT_EQ(p.r, 0.2f);
    EXPECT_FLOAT_EQ(p.g, 0.2f);
    EXPECT_EQ(straight->texel(1, 0), premultiplied->texel(1, 0));
    EXPECT_EQ(straight->texel(2, 0), (Color { 0, 0, 0, 0 }));
    EXPECT_EQ(straight->texel(-1, 0), (Color { 0, 0, 0, 0 }));
    EXPECT_FLOAT_EQ(straight->maxAlpha(), 1.0f);
}

TEST(Sprite, RejectsMissingOrEmptyImages)
{
    const std::uint8_t pixel[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(Sprite::fromRgba8(0, 1, pixel), nullptr);
    EXPECT_EQ(Sprite::fromRgba8(1, -1, pixel), nullptr);
    EXPECT_EQ(Sprite::fromRgba8(1, 1, nullptr), nullptr);
    EXPECT_EQ(Sprite::fromPremultipliedRgba8(1, 1, nullptr), nullptr);
}

} // namespace
} // namespace starbloom::particles

// Every size falls into the step whose bounds, 2^((k +- 0.5) / 32), hold it: also just below
// and on the bounds themselves, across octaves and for sizes far from 1.
TEST(StampCache, SizesFallIntoTheStepAroundThem)
{
    using starbloom::particles::StampCache;
    constexpr int kSteps = StampCache::kScaleStepsPerOctave;
    for (int step = -6 * kSteps; step <= 6 * kSteps; ++step) {
        SCOPED_TRACE(step);
        const double lower = std::exp2((step - 0.5) / kSteps);
        const auto below = std::nextafter(static_cast<float>(lower), 0.0f);
        const auto on = std::nextafter(below, 1.0e9f);
        EXPECT_EQ(StampCache::scaleStepOf(StampCache::scaleOf(step)), step);
        // The float nearest the bound may lie on either side of it.
        const int belowStep = StampCache::scaleStepOf(below);
        const int onStep = StampCache::scaleStepOf(on);
        EXPECT_TRUE(belowStep == step - 1 || belowStep == step);
        EXPECT_TRUE(onStep == step || onStep == step - 1);
        EXPECT_LE(belowStep, onStep);
        if (static_cast<double>(on) >= lower) {
            EXPECT_EQ(onStep, step);
        }
        if (static_cast<double>(below) < lower) {
            EXPECT_EQ(belowStep, step - 1);
        }
    }
    // Monotone over a fine sweep.
    int last = StampCache::scaleStepOf(0.01f);
    for (float x = 0.01f; x < 100.0f; x *= 1.0001f) {
        const int now = StampCache::scaleStepOf(x);
        ASSERT_GE(now, last) << x;
        ASSERT_LE(now, last + 1) << x;
        last = now;
    }
}

// Angles fall into the nearest of 256 steps of a turn, either way round, and anything that is
// not an angle into step 0.
TEST(StampCache, AnglesFallIntoTheNearestStep)
{
    using starbloom::particles::StampCache;
    constexpr double kStep = 2.0 * 3.14159265358979323846 / StampCache::kAngleSteps;
    struct Case {
        double angle;
        int step;
    };
    const Case cases[] = {
        { 0.0, 0 },
        { kStep, 1 },
        { 10.4 * kStep, 10 },
        { 10.6 * kStep, 11 },
        { 255.7 * kStep, 0 }, // nearest is a whole turn
        { -kStep, 255 },
        { -0.4 * kStep, 0 },
        { 256.0 * kStep * 3 + 7 * kStep, 7 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StampCache::angleStepOf(static_cast<float>(c.angle)), c.step) << c.angle;
    }
    EXPECT_EQ(StampCache::angleStepOf(std::nanf("")), 0);
    EXPECT_EQ(StampCache::angleStepOf(std::numeric_limits<float>::infinity()), 0);
}
