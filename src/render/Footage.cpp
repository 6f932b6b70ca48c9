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
{
}

bool Footage::advanceTo(double seconds)
{
    const double span = seconds - m_clockSeconds;
    if (!(span > 0.0)) {
        return true;
    }
    // Equal sub-steps; the last one lands exactly on the target time.
    const long long steps
        = std::max(1LL, static_cast<long long>(std::ceil(span / kMaxStepSeconds - 1e-9)));
    const double step = span / static_cast<double>(steps);
    constexpr long long kPollSteps = 256;
    for (long long i = 1; i < steps; ++i) {
        if (i % kPollSteps == 0 && m_settings.interrupt != nullptr
            && m_settings.interrupt->load()) {
            return false;
        }
        m_simulation.step(step);
    }
    m_simulation.step(seconds - (m_clockSeconds + step * static_cast<double>(steps - 1)));
    m_clockSeconds = seconds;
    return true;
}

void Footage::render(long long frame, std::uint8_t* rgba)
{
    // From the frame number, not by adding up 1 / fps: no drift over long footage.
    advanceTo(
        m_settings.startSeconds + static_cast<double>(frame) / static_cast<double>(m_settings.fps));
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
