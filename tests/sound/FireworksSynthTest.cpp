/*
 * Checks the fireworks synth by its samples alone: hand-made launch, burst and glitter events go
 * in with the time they are seen, stereo comes out of render(), and small helpers reduce it to
 * onset, energy or brightness. Most tests build a fresh synth for each variant and compare the
 * results, because a synth carries its position and playing sounds from one render to the next.
 * Expected onsets come from geometry worked out separately here. The stop test instead keeps one
 * synth going through playing, stopping and running again.
 */
#include "sound/FireworksSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace starbloom::sound {
namespace {

using particles::SimulationEvent;
using particles::SimulationEventKind;

constexpr int kRate = 48000;

// The default sparks and speed equal the middle size in MoreSparksAndSpeedMakeABiggerLongerBoom.
SimulationEvent burst(double seconds, float x, float y, float sparks = 1000, float speed = 130)
{
    SimulationEvent event;
    event.kind = SimulationEventKind::Burst;
    event.timeSeconds = seconds;
    event.x = x;
    event.y = y;
    event.sparks = sparks;
    event.speed = speed;
    return event;
}

SimulationEvent launch(double seconds, float x)
{
    SimulationEvent event;
    event.kind = SimulationEventKind::Launch;
    event.timeSeconds = seconds;
    event.x = x;
    event.speed = 400;
    return event;
}

SimulationEvent glitter(double seconds, float x, float y)
{
    SimulationEvent event;
    event.kind = SimulationEventKind::Glitter;
    event.timeSeconds = seconds;
    event.x = x;
    event.y = y;
    return event;
}

FireworksSynth::Settings settingsAt(double distanceMetres)
{
    FireworksSynth::Settings settings;
    settings.sampleRate = kRate;
    settings.space.distanceMetres = distanceMetres;
    // Quiet enough that the limiter stays out of the comparisons.
    settings.gain = 0.05;
    return settings;
}

// Interleaved stereo of `seconds`, made in blocks of `block` frames.
std::vector<float> renderSeconds(FireworksSynth& synth, double seconds, std::size_t block = 512)
{
    // A fraction of a frame is cut off. Each frame is two samples, so offsets into the buffer are
    // doubled.
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> out(frames * 2);
    for (std::size_t done = 0; done < frames;) {
        // The last block is shortened to end exactly at the requested length, so every block size
        // gives equally long output.
        const std::size_t n = std::min(block, frames - done);
        synth.render(out.data() + 2 * done, n);
        done += n;
    }
    return out;
}

// First frame louder than `fraction` of the loudest one.
double onsetSeconds(const std::vector<float>& stereo, double fraction = 0.01)
{
    float peak = 0;
    for (const float s : stereo) {
        peak = std::max(peak, std::abs(s));
    }
    // The threshold is relative to the peak, so quiet and loud sounds compare alike. For pure
    // silence the peak is 0, nothing exceeds it, and the result is -1.
    for (std::size_t i = 0; i < stereo.size(); ++i) {
        if (std::abs(stereo[i]) > fraction * peak) {
            return static_cast<double>(i / 2) / kRate;
        }
    }
    return -1;
}

double energy(const std::vector<float>& stereo, int channel)
{
    double sum = 0;
    // Samples alternate left and right, so starting at 0 or 1 and stepping by two stays on one
    // channel.
    for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2) {
        sum += static_cast<double>(stereo[i]) * stereo[i];
    }
    return sum;
}

// Energy of the sample-to-sample differences over the energy: higher for brighter sound.
double brightness(const std::vector<float>& stereo)
{
    double diff = 0;
    // Starts at 2 because each left sample is compared with the left sample one frame earlier. The
    // left channel must not be silent, or the final division is 0 by 0.
    for (std::size_t i = 2; i < stereo.size(); i += 2) {
        const double d = stereo[i] - stereo[i - 2];
        diff += d * d;
    }
    return diff / energy(stereo, 0);
}

// Flight time of sound from (x, y) points to a listener `ground` metres before the launch
// point, on a sky of half a metre per point.
double flightSeconds(double x, double y, double ground)
{
    // x = 320 is straight ahead of the listener. For (320, 300) at 300 m, across is 0 and up is
    // 150, so the path is about 335.4 m and takes about 0.978 s.
    const double across = (x - 320) * 0.5;
    const double up = y * 0.5;
    return std::sqrt(ground * ground + across * across + up * up) / 343.0;
}

TEST(FireworksSynth, BoomStartsWhenItsSoundArrivesAndNotBefore)
{
    struct Case {
        float x, y;
        double distance;
    };
    for (const Case c : { Case { 320, 300, 300 }, Case { 40, 450, 300 }, Case { 600, 100, 120 },
             Case { 320, 300, 800 } }) {
        FireworksSynth synth(settingsAt(c.distance));
        synth.add(burst(0.0, c.x, c.y), 0.25);
        const auto out = renderSeconds(synth, 4.0);
        // Flight time is added to the 0.25 s given to add(), the moment the burst is seen, not to
        // the event's own time of 0.
        const double expected = 0.25 + flightSeconds(c.x, c.y, c.distance);
        EXPECT_NEAR(onsetSeconds(out), expected, 0.002) << c.x << " " << c.y << " " << c.distance;
        // Exact silence until then.
        const auto before = static_cast<std::size_t>((expected - 0.001) * kRate) * 2;
        // Compares with exactly zero, up to 1 ms (48 frames) before the expected arrival, so even
        // a faint early sample fails.
        EXPECT_TRUE(std::all_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(before),
            [](float s) { return s == 0.0f; }));
    }
}

TEST(FireworksSynth, NoDelayPlaysWithTheLight)
{
    // Distance 0 has to switch the delay off altogether. If it only removed the ground distance,
    // this burst, 90 m across and 200 m up, would still arrive about 0.64 s late.
    FireworksSynth synth(settingsAt(0));
    synth.add(burst(0.0, 500, 400), 0.5);
    EXPECT_NEAR(onsetSeconds(renderSeconds(synth, 2.0)), 0.5, 0.002);
}

TEST(FireworksSynth, BalanceFollowsX)
{
    auto leftOverRight = [](float x) {
        FireworksSynth synth(settingsAt(300));
        synth.add(burst(0.0, x, 300), 0.0);
        const auto out = renderSeconds(synth, 3.0);
        return energy(out, 0) / energy(out, 1);
    };
    EXPECT_GT(leftOverRight(40), 4.0);
    // A centred burst must be the same in both ears almost to the last bit; the next but one check
    // wants the balance to shift gradually, not jump from side to side.
    EXPECT_NEAR(leftOverRight(320), 1.0, 1e-6);
    EXPECT_LT(leftOverRight(600), 0.25);
    EXPECT_GT(leftOverRight(200), leftOverRight(260));
}

TEST(FireworksSynth, FarBurstsAreSofterAndDuller)
{
    auto make = [](float y) {
        FireworksSynth synth(settingsAt(300));
        synth.add(burst(0.0, 320, y), 0.0);
        return renderSeconds(synth, 5.0);
    };
    // The listener stands 300 m away in both cases; height alone stretches the path from about 301
    // m at y = 50 to about 381 m at y = 470.
    const auto low = make(50);
    const auto high = make(470);
    EXPECT_LT(energy(high, 0), 0.9 * energy(low, 0));
    EXPECT_LT(brightness(high), 0.9 * brightness(low));
}

TEST(FireworksSynth, MoreSparksAndSpeedMakeABiggerLongerBoom)
{
    auto make = [](float sparks, float speed) {
        FireworksSynth synth(settingsAt(300));
        synth.add(burst(0.0, 320, 300, sparks, speed), 0.0);
        return renderSeconds(synth, 12.0);
    };
    auto lastAudible = [](const std::vector<float>& out) {
        // The test comes before the decrement, so the unsigned index reaches 0 without wrapping
        // inside the body. The threshold is absolute, so a louder boom also counts as audible for
        // longer.
        for (std::size_t i = out.size(); i-- > 0;) {
            if (std::abs(out[i]) > 1e-4) {
                return static_cast<double>(i / 2) / kRate;
            }
        }
        return 0.0;
    };
    const auto small = make(250, 100);
    const auto usual = make(1000, 130);
    const auto big = make(4000, 200);
    EXPECT_LT(energy(small, 0), energy(usual, 0));
    EXPECT_LT(energy(usual, 0), energy(big, 0));
    EXPECT_LT(lastAudible(small), lastAudible(usual));
    EXPECT_LT(lastAudible(usual), lastAudible(big));
}

TEST(FireworksSynth, SameEventsSameSamplesWhateverTheBlocks)
{
    auto make = [](std::size_t block) {
        FireworksSynth synth(settingsAt(300));
        synth.add(launch(0.0, 320), 0.0);
        synth.add(burst(1.5, 300, 320), 1.5);
        for (int i = 0; i < 300; ++i) {
            synth.add(glitter(2.0 + i * 0.003, 280.0f + static_cast<float>(i % 80), 300),
                2.0 + i * 0.003);
        }
        // Added after the glitter although it is seen before it, so events also arrive out of time
        // order.
        synth.add(burst(1.6, 420, 280, 3000, 180), 1.6);
        return renderSeconds(synth, 6.0, block);
    };
    const auto reference = make(512);
    // Without this, the equality checks below would pass on silence.
    EXPECT_GT(energy(reference, 0), 0.0);
    EXPECT_EQ(make(512), reference);
    // 37 frames puts block edges at odd places inside sounds, while 4096 lets many glitter events
    // fall within one block.
    EXPECT_EQ(make(37), reference);
    EXPECT_EQ(make(4096), reference);
}

TEST(FireworksSynth, EachSoundPlaysAtItsNaturalSpeedWhateverTheAnimationSpeed)
{
    // The same burst at simulated 2.0 s, the display running at 50 %, 100 % and 300 %: it is
    // seen at 4, 2 and 2/3 s and sounds the same each time, only later or earlier.
    auto make = [](double speed, double& seen) {
        FireworksSynth synth(settingsAt(0));
        const double wallSpan = 0.01;
        const double simSpan = wallSpan * speed;
        const SimulationEvent event = burst(2.0, 320, 300);
        // Picks the 10 ms display step that contains simulated 2.0 s. At 300 % a step spans 0.03
        // s, so it is step 66, starting at 1.98; the remaining 0.02 s lasts 0.02 / 3 on the wall
        // clock, giving 0.66 + 0.0067 = 0.667 s.
        const auto step = static_cast<long long>(std::floor(2.0 / simSpan));
        seen = (event.timeSeconds - static_cast<double>(step) * simSpan) / speed
            + static_cast<double>(step) * wallSpan;
        synth.addStep({ event }, static_cast<double>(step) * simSpan, simSpan,
            static_cast<double>(step) * wallSpan, wallSpan);
        return renderSeconds(synth, 9.0);
    };
    double seenNormal = 0;
    const auto normal = make(1.0, seenNormal);
    for (const double speed : { 0.5, 3.0 }) {
        double seen = 0;
        const auto other = make(speed, seen);
        EXPECT_NEAR(seen, 2.0 / speed, 1e-9);
        EXPECT_NEAR(onsetSeconds(other), seen, 0.002);
        // Aligned at the onsets, the samples agree.
        const auto shift
            = static_cast<std::ptrdiff_t>(std::llround((seen - seenNormal) * kRate)) * 2;
        double worst = 0;
        for (std::size_t i = static_cast<std::size_t>(seenNormal * kRate) * 2;
             i < static_cast<std::size_t>(seenNormal * kRate + 4.0 * kRate) * 2; ++i) {
            const auto j = static_cast<std::ptrdiff_t>(i) + shift;
            worst = std::max(worst,
                static_cast<double>(std::abs(other[static_cast<std::size_t>(j)] - normal[i])));
        }
        EXPECT_EQ(worst, 0.0) << speed;
    }
}

TEST(FireworksSynth, StoppingStartsNothingNewAndFadesWhatPlays)
{
    FireworksSynth synth(settingsAt(300));
    synth.add(burst(0.0, 320, 200), 0.0); // heard at about 0.95 s
    synth.add(burst(0.1, 320, 400), 2.0); // not yet heard when stopped
    // The samples are dropped; this only moves the synth to 1.5 s, the wall time handed to addStep
    // below.
    renderSeconds(synth, 1.5);
    ASSERT_EQ(synth.activeSounds(), 2u);
    // A zero-length simulated step stops the display.
    synth.addStep({}, 10.0, 0.0, 1.5, 0.01);
    EXPECT_FALSE(synth.running());
    // The waiting burst is discarded at once; the one already sounding still counts until its fade
    // is over.
    EXPECT_EQ(synth.activeSounds(), 1u);
    const auto after = renderSeconds(synth, 3.0);
    const auto fadeEnd = static_cast<std::size_t>(0.26 * kRate) * 2;
    // The first 2000 samples, about 21 ms, must still hold sound: stopping is a ramp, not a cut.
    EXPECT_GT(energy(std::vector<float>(after.begin(), after.begin() + 2000), 0), 0.0);
    EXPECT_TRUE(std::all_of(after.begin() + static_cast<std::ptrdiff_t>(fadeEnd), after.end(),
        [](float s) { return s == 0.0f; }));
    EXPECT_EQ(synth.activeSounds(), 0u);
    // Nothing starts while stopped; running again sounds new events.
    synth.add(burst(0.0, 320, 200), synth.positionSeconds());
    // An event added while stopped is dropped, not kept for later, so the count is 1, not 2, after
    // running again.
    EXPECT_EQ(synth.activeSounds(), 0u);
    synth.setRunning(true);
    synth.add(burst(0.0, 320, 200), synth.positionSeconds());
    EXPECT_EQ(synth.activeSounds(), 1u);
}

TEST(FireworksSynth, TheLimiterHoldsTheCeiling)
{
    FireworksSynth::Settings settings = settingsAt(60);
    // Eighty times the usual test gain, with sixty big bursts 13 ms apart and close by, so that
    // the sounds pile up far over the ceiling.
    settings.gain = 4.0;
    FireworksSynth synth(settings);
    for (int i = 0; i < 60; ++i) {
        synth.add(burst(i * 0.01, static_cast<float>(10 * i), 100, 5000, 300), i * 0.013);
    }
    const auto out = renderSeconds(synth, 8.0);
    float peak = 0;
    for (const float s : out) {
        // Checked sample by sample because std::max(peak, NaN) keeps the old peak and would hide a
        // NaN.
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_LE(peak, static_cast<float>(FireworksSynth::kCeiling) + 1e-6f);
    // Held at the ceiling, not pushed far below it.
    EXPECT_GT(peak, 0.9f * static_cast<float>(FireworksSynth::kCeiling));
}

} // namespace
} // namespace starbloom::sound
