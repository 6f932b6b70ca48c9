/*
 * Draws footage by moving one simulation forward along a fixed grid of sub-steps. render() turns a
 * frame number into an absolute sub-step, advanceTo() steps the simulation there, and the frame is
 * drawn either once or, with an open shutter, as the average of several samples. m_subStep only
 * grows, so frames must be asked for in ascending order: an earlier one would show the simulation
 * where it already stands.
 */
#include "render/Footage.h"

#include "particles/FireworksTree.h"
#include "particles/WorkerPool.h"
#include "render/FrameLight.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace starbloom::render {

namespace {

constexpr double kStageWidth = 640.0;
constexpr double kStageHeight = 480.0;

// The look is applied with the stage size in points, not pixels, so the same settings give the
// same composition at different resolutions.
particles::EmitterLayer layerFor(const Footage::Settings& settings, const SceneScale& scale,
    std::shared_ptr<const particles::Sprite> sprite)
{
    particles::EmitterLayer layer = particles::fireworksLayer(std::move(sprite));
    layer.seed = settings.seed;
    particles::applyLook(layer, settings.look, scale.stageWidthPoints, scale.stageHeightPoints);
    return layer;
}

} // namespace

SceneScale SceneScale::forFrame(int widthPixels, int heightPixels)
{
    SceneScale scale;
    const double w = std::max(1, widthPixels);
    const double h = std::max(1, heightPixels);
    // A frame of 1920 x 1080 gives min(3, 2.25) = 2.25 pixels per point and a stage of about 853 x
    // 480 points. The lower bound of 1 above keeps the scale from becoming zero and the divisions
    // below valid.
    scale.pixelsPerPoint = std::min(w / kStageWidth, h / kStageHeight);
    scale.stageWidthPoints = w / scale.pixelsPerPoint;
    scale.stageHeightPoints = h / scale.pixelsPerPoint;
    return scale;
}

// m_scale must stay declared before m_simulation in the class, since layerFor() reads it while the
// members are being initialised.
Footage::Footage(const Settings& settings, std::shared_ptr<const particles::Sprite> sprite)
    : m_settings(settings)
    , m_scale(SceneScale::forFrame(settings.width, settings.height))
    , m_simulation(layerFor(settings, m_scale, std::move(sprite)))
    , m_renderer(settings.threads > 0 ? settings.threads : particles::WorkerPool::availableCores())
    , m_subStepsPerFrame(subStepsPerFrame(settings.rate, settings.shutterDegrees))
{
    const double open = std::clamp(settings.shutterDegrees, 0.0, 360.0) / 360.0;
    // 180 degrees at 32 sub-steps gives 16. A very small angle, such as 5 degrees at 32, rounds to
    // 0 and the frame is drawn sharp.
    m_exposureSubSteps = std::llround(open * static_cast<double>(m_subStepsPerFrame));
}

// The simulation passed in must stand at time 0, because m_subStep starts at 0 and is taken as its
// position.
Footage::Footage(const Settings& settings, particles::Simulation simulation)
    : m_settings(settings)
    , m_scale(SceneScale::forFrame(settings.width, settings.height))
    , m_simulation(std::move(simulation))
    , m_renderer(settings.threads > 0 ? settings.threads : particles::WorkerPool::availableCores())
    , m_subStepsPerFrame(subStepsPerFrame(settings.rate, settings.shutterDegrees))
{
    const double open = std::clamp(settings.shutterDegrees, 0.0, 360.0) / 360.0;
    m_exposureSubSteps = std::llround(open * static_cast<double>(m_subStepsPerFrame));
}

long long Footage::subStepsPerFrame(FrameRate rate, double shutterDegrees)
{
    // ceil(period / kMaxStepSeconds) in integers: period = seconds / frames.
    const auto perSecond = static_cast<long long>(std::llround(1.0 / kMaxStepSeconds));
    const long long numerator = perSecond * rate.seconds;
    // Adding frames - 1 rounds the division up: 30 frames in 1 second give 89 / 30 = 2 steps,
    // 30000 frames in 1001 seconds give 90059 / 30000 = 3.
    const long long steps = std::max(1LL, (numerator + rate.frames - 1) / rate.frames);
    return shutterDegrees > 0.0 ? std::max(steps, kBlurStepsPerFrame) : steps;
}

double Footage::subStepEnd(long long index) const
{
    // index * seconds / (frames * subSteps), from exact integer terms.
    return static_cast<double>(index) * m_settings.rate.seconds
        / (static_cast<double>(m_settings.rate.frames) * static_cast<double>(m_subStepsPerFrame));
}

bool Footage::advanceTo(long long subStep)
{
    constexpr long long kPollSteps = 256;
    for (long long polled = 0; m_subStep < subStep; ++polled) {
        // The flag is first read after 255 steps, so an advance shorter than 256 steps runs to its
        // end even when an interrupt is pending.
        if (polled % kPollSteps == kPollSteps - 1 && m_settings.interrupt != nullptr
            && m_settings.interrupt->load()) {
            return false;
        }
        // The length comes from two absolute grid times, so a given sub-step has the same length
        // whichever frame was asked for.
        m_simulation.step(subStepEnd(m_subStep + 1) - subStepEnd(m_subStep));
        ++m_subStep;
    }
    return true;
}

particles::RenderTarget Footage::targetFor(std::uint8_t* rgba, float* light) const
{
    particles::RenderTarget target;
    target.pixels = rgba;
    target.width = m_settings.width;
    target.height = m_settings.height;
    target.strideBytes = static_cast<std::ptrdiff_t>(m_settings.width) * 4;
    target.order = particles::PixelOrder::Rgba8888;
    target.pixelsPerPoint = m_scale.pixelsPerPoint;
    target.background = m_settings.background;
    target.highlights = m_settings.highlights;
    // The target borrows the backdrop from m_settings, and the pixel and light buffers from the
    // caller.
    target.backdrop = m_settings.backdrop.empty() ? nullptr : m_settings.backdrop.data();
    target.light = light;
    return target;
}

void Footage::render(long long frame, std::uint8_t* rgba, float* light)
{
    if (m_exposureSubSteps > 0) {
        renderExposure(frame, rgba, light);
        return;
    }
    // From the frame number on the fixed grid, not by adding up 1 / fps: no drift over long
    // footage, and the same steps whichever frame came first.
    advanceTo((m_settings.startFrame + frame) * m_subStepsPerFrame);
    // After an interrupted advance this draws the moment the simulation had reached.
    m_renderer.render(m_simulation, targetFor(rgba, light));
}

void Footage::renderExposure(long long frame, std::uint8_t* rgba, float* light)
{
    const std::size_t pixels
        = static_cast<std::size_t>(m_settings.width) * static_cast<std::size_t>(m_settings.height);
    m_samplePixels.resize(pixels * 4);
    m_sampleLight.resize(pixels * 4);
    // The sum must start from zero for each frame, while the sample buffers are only sized, as
    // each sample is drawn anew.
    m_sum.assign(pixels * 4, 0.0f);
    const long long end = (m_settings.startFrame + frame) * m_subStepsPerFrame;
    const long long samples = m_exposureSubSteps;
    // Samples at the exposure's start and end count half, as the trapezoid rule has it: for
    // a spark in steady motion the streak then runs exactly the distance it travels.
    for (long long j = samples; j >= 0; --j) {
        // Before time 0 nothing shines yet: the display as it starts stands in.
        if (!advanceTo(std::max(0LL, end - j))) {
            // An interrupt here leaves rgba and light untouched, as both are written after the
            // last sample.
            return;
        }
        m_renderer.render(m_simulation, targetFor(m_samplePixels.data(), m_sampleLight.data()));
        // The weights add up to 1: with 16 sub-steps there are 17 samples, 15 at 1/16 and two at
        // 1/32.
        const float weight = (j == 0 || j == samples ? 0.5f : 1.0f) / static_cast<float>(samples);
        for (std::size_t i = 0; i < m_sum.size(); ++i) {
            m_sum[i] += m_sampleLight[i] * weight;
        }
    }
    std::vector<float>& display = m_sampleLight; // the last sample is no longer needed
    // The display curve is applied once, to the averaged light, and into another buffer, because
    // m_sum is still needed for the caller's light below.
    displayLight(m_sum.data(), display.data(), pixels, m_settings.background, m_settings.highlights,
        m_settings.backdrop.empty() ? nullptr : m_settings.backdrop.data());
    toRgba8(display.data(), rgba, pixels);
    if (light != nullptr) {
        std::copy(m_sum.begin(), m_sum.end(), light);
    }
}

} // namespace starbloom::render
