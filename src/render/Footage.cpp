#include "render/Footage.h"

#include "particles/FireworksTree.h"
#include "particles/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace starbloom::render {

namespace {

constexpr double kStageWidth = 640.0;
constexpr double kStageHeight = 480.0;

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
    scale.pixelsPerPoint = std::min(w / kStageWidth, h / kStageHeight);
    scale.stageWidthPoints = w / scale.pixelsPerPoint;
    scale.stageHeightPoints = h / scale.pixelsPerPoint;
    return scale;
}

Footage::Footage(const Settings& settings, std::shared_ptr<const particles::Sprite> sprite)
    : m_settings(settings)
    , m_scale(SceneScale::forFrame(settings.width, settings.height))
    , m_simulation(layerFor(settings, m_scale, std::move(sprite)))
    , m_renderer(settings.threads > 0 ? settings.threads : particles::WorkerPool::availableCores())
    , m_subStepsPerFrame(subStepsPerFrame(settings.rate))
{
}

long long Footage::subStepsPerFrame(FrameRate rate)
{
    // ceil(period / kMaxStepSeconds) in integers: period = seconds / frames.
    const auto perSecond = static_cast<long long>(std::llround(1.0 / kMaxStepSeconds));
    const long long numerator = perSecond * rate.seconds;
    return std::max(1LL, (numerator + rate.frames - 1) / rate.frames);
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
        if (polled % kPollSteps == kPollSteps - 1 && m_settings.interrupt != nullptr
            && m_settings.interrupt->load()) {
            return false;
        }
        m_simulation.step(subStepEnd(m_subStep + 1) - subStepEnd(m_subStep));
        ++m_subStep;
    }
    return true;
}

void Footage::render(long long frame, std::uint8_t* rgba)
{
    // From the frame number on the fixed grid, not by adding up 1 / fps: no drift over long
    // footage, and the same steps whichever frame came first.
    advanceTo((m_settings.startFrame + frame) * m_subStepsPerFrame);
    particles::RenderTarget target;
    target.pixels = rgba;
    target.width = m_settings.width;
    target.height = m_settings.height;
    target.strideBytes = static_cast<std::ptrdiff_t>(m_settings.width) * 4;
    target.order = particles::PixelOrder::Rgba8888;
    target.pixelsPerPoint = m_scale.pixelsPerPoint;
    target.background = m_settings.background;
    target.highlights = m_settings.highlights;
    m_renderer.render(m_simulation, target);
}

} // namespace starbloom::render
