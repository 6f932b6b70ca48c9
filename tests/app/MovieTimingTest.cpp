/*
 * Checks the arithmetic behind a recording without opening a window or writing a file: the frame
 * count, the stepwise fade-in of a rate and the progress texts. The ramp tests call next() until
 * it returns an empty optional and collect the rates on the way. Their limit of 100 steps turns a
 * ramp that does not end into a failure instead of a hang.
 */
#include "movie/FadeInRamp.h"
#include "movie/MovieProgress.h"
#include "movie/MovieRecorder.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MovieSettingsTest, FrameCountIsLengthTimesRateTruncated)
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((MovieSettings { 24, 10.0, false, 2.0 }.frameCount()), 240);
    EXPECT_EQ((MovieSettings { 30, 10.0, false, 2.0 }.frameCount()), 300);
    // 25 * 3.5 is 87.5; the half frame is dropped, not rounded up to 88.
    EXPECT_EQ((MovieSettings { 25, 3.5, false, 2.0 }.frameCount()), 87);
}

TEST(FadeInRampTest, TwoSecondsUpToTwentyInFourSteps)
{
    FadeInRamp ramp(20.0, 2.0);
    // The ramp starts at 1.0 and takes two steps a second, so 2 s gives 4 steps of (20 - 1) / 4 =
    // 4.75.
    EXPECT_EQ(ramp.increment(), 4.75F);
    EXPECT_EQ(ramp.current(), 1.0);
    std::vector<double> applied;
    while (const std::optional<double> rate = ramp.next()) {
        applied.push_back(*rate);
        ASSERT_LT(applied.size(), 100U);
    }
    EXPECT_EQ(applied, (std::vector<double> { 5.75, 10.5, 15.25, 20.0 }));
    // Over: later ticks change nothing.
    EXPECT_EQ(ramp.next(), std::nullopt);
}

TEST(FadeInRampTest, TheLastStepLandsOnTheFullRate)
{
    struct Case {
        double fullRate;
        double seconds;
        size_t steps;
    };
    // Steps are twice the seconds. Increments such as 6.3 / 7 have no exact binary form, so plain
    // adding could end slightly beside the full rate.
    for (const Case& c : { Case { 10.0, 2.5, 5 }, Case { 7.3, 3.5, 7 }, Case { 50.0, 20.0, 40 },
             Case { 3.3, 1.5, 3 } }) {
        FadeInRamp ramp(c.fullRate, c.seconds);
        std::vector<double> applied;
        while (const std::optional<double> rate = ramp.next()) {
            applied.push_back(*rate);
            ASSERT_LT(applied.size(), 100U);
        }
        ASSERT_EQ(applied.size(), c.steps) << c.fullRate << " over " << c.seconds;
        EXPECT_DOUBLE_EQ(applied.back(), c.fullRate);
        // EXPECT_DOUBLE_EQ tolerates a tiny difference either way; this check forbids the one
        // above the full rate.
        EXPECT_LE(applied.back(), c.fullRate);
    }
}

TEST(FadeInRampTest, NeverGoesBeyondAFullRateAtOrBelowTheStartLevel)
{
    struct Case {
        double fullRate;
        std::vector<double> applied;
    };
    // At 1.0 there is no distance to cover and a single step ends the ramp. At 0.2 the increment
    // is (0.2 - 1) / 4 = -0.2, so the ramp walks down.
    for (const Case& c : { Case { 1.0, { 1.0 } }, Case { 0.2, { 0.8, 0.6, 0.4, 0.2 } } }) {
        FadeInRamp ramp(c.fullRate, 2.0);
        std::vector<double> applied;
        while (const std::optional<double> rate = ramp.next()) {
            applied.push_back(*rate);
            ASSERT_LT(applied.size(), 100U) << c.fullRate << ": the ramp does not end";
        }
        ASSERT_EQ(applied.size(), c.applied.size()) << c.fullRate;
        for (std::size_t i = 0; i < applied.size(); ++i) {
            EXPECT_NEAR(applied[i], c.applied[i], 1e-6) << c.fullRate << " step " << i;
        }
        EXPECT_EQ(ramp.next(), std::nullopt);
    }
}

TEST(MovieProgressTest, FramesText)
{
    // Seconds left are rounded up, 2.2 to 3, and a negative estimate is shown as 0.
    EXPECT_EQ(MovieProgress::framesText(45, 90, 2.2), "45 of 90 frames, 3 s left");
    EXPECT_EQ(MovieProgress::framesText(90, 90, 0.0), "90 of 90 frames, 0 s left");
    EXPECT_EQ(MovieProgress::framesText(0, 300, -1.0), "0 of 300 frames, 0 s left");
}

TEST(MovieProgressTest, PercentageText)
{
    EXPECT_EQ(MovieProgress::percentText(MovieProgress::percentOf(120, 240)), "50.0%");
    EXPECT_EQ(MovieProgress::percentText(MovieProgress::percentOf(240, 240)), "100.0%");
    EXPECT_EQ(MovieProgress::percentText(MovieProgress::percentOf(0, 240)), "0.0%");
    EXPECT_EQ(MovieProgress::percentText(MovieProgress::percentOf(1, 3)), "33.3%");
    // A total of zero must give 0.0% and not the result of a division by zero.
    EXPECT_EQ(MovieProgress::percentText(MovieProgress::percentOf(0, 0)), "0.0%");
}
