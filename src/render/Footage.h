#pragma once

#include "particles/Color.h"
#include "particles/EmitterLook.h"
#include "particles/Renderer.h"
#include "particles/Simulation.h"
#include "particles/Sprite.h"
#include "render/FrameRate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace starbloom::render {

// How the live display's stage maps onto a frame: the 640 x 480 point stage is scaled to fit
// the frame (pixelsPerPoint = min(width / 640, height / 480)) and the stage takes the whole
// frame in points, so launch point, heights, speeds and sprite sizes all scale with the frame
// and a 3840 x 2160 frame shows the composition of a 1920 x 1080 one, twice as fine.
struct SceneScale {
    double pixelsPerPoint = 1.0;
    double stageWidthPoints = 640.0;
    double stageHeightPoints = 480.0;

    static SceneScale forFrame(int widthPixels, int heightPixels);
};

// Fireworks footage, frame by frame: frame k shows the simulation at (startFrame + k) / rate
// seconds. The simulation is stepped on one grid anchored at time 0: every frame period is
// cut into the same whole number of sub-steps of at most kMaxStepSeconds, and sub-step i
// ends at i * period / subSteps, whatever frame a render starts from. So equal settings give
// equal frames on any machine and with any thread count, and a render that skips frames (a
// start, a piece of a longer footage) draws exactly the frames a render from 0 draws there.
class Footage {
public:
    struct Settings {
        int width = 1920; // pixels
        int height = 1080; // pixels
        FrameRate rate;
        long long startFrame = 0; // frames of the display skipped before frame 0
        std::uint64_t seed = 0;
        particles::EmitterLook look;
        // Opaque background; a transparent render draws over black.
        particles::Color background { 0.0f, 0.0f, 0.0f, 1.0f };
        int threads = 0; // renderer threads, 0 for every core the process may use
        particles::Highlights highlights = particles::Highlights::Soft;
        // A picture under the light, over the background: premultiplied RGBA, width * height
        // pixels tightly packed; empty for none.
        std::vector<std::uint8_t> backdrop;
        // Motion blur: the shutter's opening in degrees of the frame period, 0 (sharp) to 360;
        // 180 is a film camera's. The frame is the light averaged over the exposure that ends
        // at the frame's time.
        double shutterDegrees = 0.0;
        // Polled while stepping (a long --start takes a while): once true, render() returns
        // soon with an unfinished frame, and the caller stops. May be null.
        const std::atomic<bool>* interrupt = nullptr;
    };

    static constexpr double kMaxStepSeconds = 1.0 / 60.0;

    Footage(const Settings& settings, std::shared_ptr<const particles::Sprite> sprite);
    // Footage of another scene, a simulation at time 0 (tests draw single sparks so); the
    // settings' look and seed are not used.
    Footage(const Settings& settings, particles::Simulation simulation);

    const Settings& settings() const { return m_settings; }
    const SceneScale& scale() const { return m_scale; }
    const particles::Simulation& simulation() const { return m_simulation; }

    // Sub-steps per frame period: the fewest of at most kMaxStepSeconds, and with a shutter
    // at least kBlurStepsPerFrame, so the exposure's samples lie on the grid.
    static long long subStepsPerFrame(FrameRate rate, double shutterDegrees = 0.0);
    static constexpr long long kBlurStepsPerFrame = 32;
    // Sub-steps the shutter stays open, 0 without blur; the angle is rounded to whole
    // sub-steps (11.25 degrees at kBlurStepsPerFrame).
    long long exposureSubSteps() const { return m_exposureSubSteps; }

    // Steps on to frame `frame` (never back to an earlier one) and draws it into `rgba`:
    // width * height RGBA8888 pixels, tightly packed, alpha 255. light (may be null): also
    // the frame's light before the display curve (FrameLight.h), width * height * 4 floats.
    void render(long long frame, std::uint8_t* rgba, float* light = nullptr);

private:
    // The end of sub-step `index` of the grid, seconds.
    double subStepEnd(long long index) const;
    // false when interrupted before the sub-step was reached.
    bool advanceTo(long long subStep);
    particles::RenderTarget targetFor(std::uint8_t* rgba, float* light) const;
    // The exposure's samples on the grid, weighted as the trapezoid rule (the ends half),
    // averaged into m_sum.
    void renderExposure(long long frame, std::uint8_t* rgba, float* light);

    Settings m_settings;
    SceneScale m_scale;
    particles::Simulation m_simulation;
    particles::Renderer m_renderer;
    long long m_subStepsPerFrame = 1;
    long long m_subStep = 0; // sub-steps of the grid the simulation has been stepped through
    long long m_exposureSubSteps = 0;
    // Motion blur's buffers: one sample's pixels and light, and the weighted sum.
    std::vector<std::uint8_t> m_samplePixels;
    std::vector<float> m_sampleLight;
    std::vector<float> m_sum;
};

} // namespace starbloom::render
