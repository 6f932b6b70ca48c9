/*
 * Checks the arithmetic behind movie recording: which frame slots a clock tick owes, how the
 * fade-in rate climbs, and how progress is worded. A FrameSlots plan only says how many repeats
 * are due and whether to capture; the counts move when repeated() and captured() are called, which
 * fill() does here. Times are plain numbers handed in, so no real clock is involved.
 */
#include "movie/FrameSlots.h"
#include "movie/FadeInRamp.h"
#include "movie/MovieProgress.h"
#include "movie/MovieRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills the plan as a recorder would when the encoder takes every frame.
void fill(FrameSlots& owed, const FrameSlots::Plan& plan)
{
    // Repeats go first: they fill the older slots, and the capture then takes the newest one.
    for (std::int64_t i = 0; i < plan.repeats; ++i) {
        owed.repeated();
    }
    if (plan.capture) {
        owed.captured();
    }
}

} // namespace

TEST(FrameSlotsTest, TicksOnTimeCaptureEverySlotOnce)
{
    FrameSlots owed(25.0, 75);
    for (int k = 0; k < 75; ++k) {
        const FrameSlots::Plan plan = owed.planAt(k / 25.0);
        ASSERT_EQ(plan, (FrameSlots::Plan { 0, true })) << k;
        fill(owed, plan);
    }
    EXPECT_TRUE(owed.complete());
    EXPECT_EQ(owed.filled(), 75);
    EXPECT_EQ(owed.repeatedFrames(), 0);
    // Ticks after the last slot owe nothing.
    EXPECT_EQ(owed.planAt(10.0), FrameSlots::Plan {});
}

TEST(FrameSlotsTest, ALateTickTakesItsDueSlotAndMissedSlotsRepeatTheFrameBefore)
{
    FrameSlots owed(24.0, 240);
    fill(owed, owed.planAt(0.0));
    fill(owed, owed.planAt(1 / 24.0));
    fill(owed, owed.planAt(2 / 24.0));
    ASSERT_EQ(owed.filled(), 3);
    // Nothing came until slot 5 was due: owed 3 and 4 repeat slot 2, the capture is slot 5.
    const FrameSlots::Plan late = owed.planAt(5.2 / 24.0);
    // Time 5.2 belongs to slot 5 and slots 0 to 2 are filled, so 5 - 3 = 2 repeats are owed before
    // the capture, and 3 + 2 + 1 = 6 slots end up filled.
    EXPECT_EQ(late, (FrameSlots::Plan { 2, true }));
    fill(owed, late);
    EXPECT_EQ(owed.filled(), 6);
    EXPECT_EQ(owed.repeatedFrames(), 2);
}

TEST(FrameSlotsTest, SlotsFallDueHalfAnIntervalEarly)
{
    struct Case {
        double elapsedFrames; // elapsed time in frame intervals
        std::int64_t due;
    };
    // The due slot is the elapsed count rounded half up and capped at the last slot, 29: 0.49
    // gives 0, 0.5 gives 1 and 1000 gives 29. A time a whole interval early gives -1, which is no
    // slot.
    const std::vector<Case> cases = { { -1.0, -1 }, { -0.4, 0 }, { 0.0, 0 }, { 0.49, 0 },
        { 0.5, 1 }, { 0.7, 1 }, { 1.0, 1 }, { 28.9, 29 }, { 29.0, 29 }, { 1000.0, 29 } };
    const FrameSlots owed(30.0, 30);
    for (const Case& c : cases) {
        EXPECT_EQ(owed.dueSlot(c.elapsedFrames / 30.0), c.due) << c.elapsedFrames;
    }
}

TEST(FrameSlotsTest, ASecondTickInTheSameSlotOwesNothing)
{
    FrameSlots owed(25.0, 10);
    fill(owed, owed.planAt(0.0));
    fill(owed, owed.planAt(0.04));
    EXPECT_EQ(owed.planAt(0.045), FrameSlots::Plan {});
    EXPECT_EQ(owed.filled(), 2);
}

TEST(FrameSlotsTest, WithoutAnyFrameTheFirstCaptureIsSlotZero)
{
    FrameSlots owed(25.0, 10);
    // The first frame came late: nothing to repeat before it.
    EXPECT_EQ(owed.planAt(0.2), (FrameSlots::Plan { 0, true }));
    EXPECT_EQ(owed.planRest(), FrameSlots::Plan {});
    fill(owed, owed.planAt(0.2));
    // The capture above became slot 0. This time belongs to slot 5 (0.2 x 25), so slots 1 to 4 are
    // repeats now that there is a frame to repeat.
    EXPECT_EQ(owed.planAt(0.2), (FrameSlots::Plan { 4, true }));
}

TEST(FrameSlotsTest, TheRestRepeatsTheLastFrameUpToTheCount)
{
    FrameSlots owed(24.0, 240);
    for (int k = 0; k < 100; ++k) {
        fill(owed, owed.planAt(k / 24.0));
    }
    const FrameSlots::Plan rest = owed.planRest();
    EXPECT_EQ(rest, (FrameSlots::Plan { 140, false }));
    fill(owed, rest);
    EXPECT_TRUE(owed.complete());
    EXPECT_EQ(owed.filled(), 240);
    // More repeats than owed are not counted.
    owed.repeated();
    EXPECT_EQ(owed.filled(), 240);
    EXPECT_EQ(owed.repeatedFrames(), 140);
}

TEST(FrameSlotsTest, FrameCountIsLengthTimesRateTruncated)
{
    EXPECT_EQ((MovieSettings { 24, 10.0, false, 2.0 }.frameCount()), 240);
    EXPECT_EQ((MovieSettings { 30, 10.0, false, 2.0 }.frameCount()), 300);
    // 25 x 3.5 is 87.5, and the half frame is dropped.
    EXPECT_EQ((MovieSettings { 25, 3.5, false, 2.0 }.frameCount()), 87);
}

TEST(FadeInRampTest, TwoSecondsUpToTwentyInFourSteps)
{
    FadeInRamp ramp(20.0, 2.0);
    // The rate climbs from 1 in half-second steps: 2 seconds give 4 steps of (20 - 1) / 4 = 4.75.
    EXPECT_EQ(ramp.increment(), 4.75F);
    EXPECT_EQ(ramp.current(), 1.0);
    std::vector<double> applied;
    while (const std::optional<double> rate = ramp.next()) {
        applied.push_back(*rate);
        // Keeps a ramp that never ends from hanging the run.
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
        // The step for 7.3 over 3.5 seconds is 6.3 / 7, which has no exact binary form, so sums
        // can drift. EXPECT_DOUBLE_EQ allows a few units in the last place; this line rules out
        // those above the full rate.
        EXPECT_LE(applied.back(), c.fullRate);
    }
}

TEST(MovieProgressTest, PercentageText)
{
    EXPECT_EQ(MovieProgress::percentText(MovieProgress::percentOf(120, 240)), "50.0%");
    EXPECT_EQ(MovieProgress::percentText(MovieProgress::percentOf(240, 240)), "100.0%");
    EXPECT_EQ(MovieProgress::percentText(MovieProgress::percentOf(0, 240)), "0.0%");
    EXPECT_EQ(MovieProgress::percentText(MovieProgress::percentOf(1, 3)), "33.3%");
    // A total of zero has to give 0 and not the result of dividing by it.
    EXPECT_EQ(MovieProgress::percentText(MovieProgress::percentOf(0, 0)), "0.0%");
}
