/*
 * Checks a sound track that runs a particle simulation and renders its sound, using the track's
 * own cue list as the record of what was shown and when. Each test renders first and reads cues()
 * afterwards, then compares the samples with arrival times worked out from the cues. The remaining
 * tests cover repeatable output and a display that stands still.
 */
#include "sound/SoundTrack.h"

#include "particles/FireworksTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace starbloom::sound {
namespace {

using particles::SimulationEventKind;

constexpr int kRate = 48000;

particles::Simulation quietSky(std::uint64_t seed)
{
    particles::EmitterLayer layer = particles::fireworksLayer(nullptr);
    layer.seed = seed;
    // Booms should be sparse: crackNear measures against the 40 ms before each one, and a
    // neighbour sounding there would raise that level.
    layer.emitterCells[0].birthRate = 0.4f;
    // No glitter: only launches and booms, so each boom's crack stands out.
    layer.emitterCells[0].emitterCells[2].birthRate = 0;
    return particles::Simulation(layer);
}

std::vector<float> renderTrack(SoundTrack& track, double seconds, std::size_t block)
{
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> out(frames * 2);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(block, frames - done);
        track.render(out.data() + 2 * done, n);
        done += n;
    }
    return out;
}

SoundTrack::Settings trackSettings(double distance, double start = 0)
{
    SoundTrack::Settings settings;
    settings.synth.sampleRate = kRate;
    settings.synth.space.distanceMetres = distance;
    settings.startSeconds = start;
    return settings;
}

// Where the sharp part of a sound begins near `expected`: the first half millisecond whose
// high frequencies are far above those of the 40 ms before the expected time.
double crackNear(const std::vector<float>& stereo, double expected)
{
    // 24 frames are 0.5 ms at 48 kHz.
    constexpr std::size_t kWindow = 24;
    auto windowEnergy = [&](std::size_t frame) {
        double sum = 0;
        for (std::size_t k = frame; k < frame + kWindow; ++k) {
            // The step between neighbouring frames of left plus right favours high frequencies, so
            // a low rumble adds little. It reads the frame before, so the window cannot start at
            // frame 0.
            const double d
                = (stereo[2 * k] + stereo[2 * k + 1]) - (stereo[2 * k - 2] + stereo[2 * k - 1]);
            sum += d * d;
        }
        return sum;
    };
    const auto centre = static_cast<std::size_t>(expected * kRate);
    // Unsigned, so the expected time must be later than 0.04 s.
    const std::size_t from = centre - static_cast<std::size_t>(0.04 * kRate);
    double baseline = 0;
    // The baseline stops 4 ms early, so a crack slightly ahead of time does not raise the level it
    // is measured against.
    for (std::size_t f = from; f + kWindow < centre - static_cast<std::size_t>(0.004 * kRate);
         f += kWindow) {
        baseline = std::max(baseline, windowEnergy(f));
    }
    for (std::size_t f = from; f < centre + static_cast<std::size_t>(0.04 * kRate); ++f) {
        // The small constant keeps a threshold above zero when the 40 ms before were silent.
        if (windowEnergy(f) > 20 * baseline + 1e-7) {
            return static_cast<double>(f) / kRate;
        }
    }
    return -1;
}

TEST(SoundTrack, EachBoomStartsAtItsBurstPlusTheFlightOfItsSound)
{
    SoundTrack track(quietSky(11), trackSettings(300));
    const auto out = renderTrack(track, 30.0, 1600);
    int bursts = 0;
    for (const SoundTrack::Cue& cue : track.cues()) {
        // A burst seen after 28 s might be heard too close to the end of the 30 s rendered for the
        // search window to fit.
        if (cue.event.kind != SimulationEventKind::Burst || cue.seconds > 28.0) {
            continue;
        }
        ++bursts;
        const double across = (cue.event.x - 320) * 0.5;
        const double up = cue.event.y * 0.5;
        const double expected
            = cue.seconds + std::sqrt(300.0 * 300.0 + across * across + up * up) / 343.0;
        EXPECT_NEAR(crackNear(out, expected), expected, 0.002) << cue.seconds;
    }
    // Guards against passing because no burst was checked.
    EXPECT_GT(bursts, 5);
}

TEST(SoundTrack, SilentUntilTheFirstLaunchIsHeard)
{
    SoundTrack track(quietSky(5), trackSettings(300));
    const auto out = renderTrack(track, 12.0, 512);
    ASSERT_FALSE(track.cues().empty());
    const SoundTrack::Cue& first = track.cues().front();
    ASSERT_EQ(first.event.kind, SimulationEventKind::Launch);
    // Only the 300 m on the ground counts, about 0.875 s, as a launch starts at the bottom. Being
    // 14 m off centre would add just 1 ms.
    const auto heard = static_cast<std::size_t>((first.seconds + 300.0 / 343.0) * kRate);
    ASSERT_LT(heard * 2, out.size());
    // Stops two frames short to allow for rounding of the arrival time.
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(heard * 2) - 4,
        [](float s) { return s == 0.0f; }));
    const auto firstSound = std::find_if(out.begin(), out.end(), [](float s) { return s != 0.0f; });
    // Sound must begin less than 48 frames, 1 ms, after the expected arrival.
    EXPECT_LT((firstSound - out.begin()) / 2 - static_cast<std::ptrdiff_t>(heard), 48);
}

TEST(SoundTrack, SameArgumentsSameSamplesWhateverTheBlocks)
{
    particles::Simulation starting(particles::fireworksLayer(nullptr));
    SoundTrack a(starting, trackSettings(300, 3.0));
    SoundTrack b(starting, trackSettings(300, 3.0));
    SoundTrack c(starting, trackSettings(300, 3.0));
    const auto reference = renderTrack(a, 10.0, 800);
    EXPECT_EQ(renderTrack(b, 10.0, 800), reference);
    // 800 divides the 480000 frames evenly and 333 does not, so here the block edges differ and
    // the last block is short.
    EXPECT_EQ(renderTrack(c, 10.0, 333), reference);
    double sum = 0;
    for (const float s : reference) {
        sum += std::abs(s);
    }
    EXPECT_GT(sum, 0.0);
}

TEST(SoundTrack, AFrozenDisplayIsSilent)
{
    particles::EmitterLayer layer = particles::fireworksLayer(nullptr);
    // At speed 0 simulated time does not advance, so nothing is launched and no cue may appear.
    layer.speed = 0;
    SoundTrack track(particles::Simulation(layer), trackSettings(300));
    const auto out = renderTrack(track, 6.0, 1024);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
    EXPECT_TRUE(track.cues().empty());
}

} // namespace
} // namespace starbloom::sound
