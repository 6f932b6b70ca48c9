#include "particles/StampCache.h"

#include "particles/DeterministicMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace starbloom::particles {

namespace {

// Stamps kept at least this long after their last use, and kept regardless while few.
constexpr std::uint64_t kKeepFrames = 120;
constexpr std::size_t kFewStamps = 512;

// Share of the second of two neighbouring texels under a pixel's square of 1 / sharpness
// texels, f being the position between their centres (0..1).
float coverage(float f, float sharpness)
{
    return std::clamp((f - 0.5f) * sharpness + 0.5f, 0.0f, 1.0f);
}

} // namespace

float StampCache::scaleOf(int scaleStep)
{
    return std::exp2(static_cast<float>(scaleStep) / kScaleStepsPerOctave);
}

int StampCache::scaleStepOf(float pixelsPerTexel)
{
    return static_cast<int>(std::lround(std::log2(pixelsPerTexel) * kScaleStepsPerOctave));
}

int StampCache::angleStepOf(float angle)
{
    const double turns = static_cast<double>(angle) / (2.0 * std::numbers::pi);
    const auto step = static_cast<long>(std::llround((turns - std::floor(turns)) * kAngleSteps));
    return static_cast<int>(step % kAngleSteps);
}

std::size_t StampCache::KeyHash::operator()(const Key& key) const
{
    const auto bits = reinterpret_cast<std::uintptr_t>(key.sprite);
    return std::hash<std::uint64_t> {}((static_cast<std::uint64_t>(bits) * 0x9E3779B97F4A7C15ULL)
        ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.scaleStep)) << 16)
        ^ static_cast<std::uint64_t>(key.angleStep));
}

const Stamp* StampCache::find(const Key& key) const
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return nullptr;
    }
    it->second.lastUsed.store(m_frame, std::memory_order_relaxed);
    return it->second.stamp.get();
}

const Stamp* StampCache::get(const Key& key, const std::shared_ptr<const Sprite>& sprite)
{
    auto [it, added] = m_entries.try_emplace(key);
    Entry& entry = it->second;
    if (added) {
        entry.stamp = makeStamp(*sprite, scaleOf(key.scaleStep),
            static_cast<float>(key.angleStep * (2.0 * std::numbers::pi / kAngleSteps)));
        entry.sprite = sprite;
    }
    entry.lastUsed.store(m_frame, std::memory_order_relaxed);
    return entry.stamp.get();
}

void StampCache::endFrame()
{
    ++m_frame;
    if (m_entries.size() <= kFewStamps) {
        return;
    }
    std::erase_if(m_entries, [this](const auto& item) {
        return item.second.lastUsed.load(std::memory_order_relaxed) + kKeepFrames < m_frame;
    });
}

std::unique_ptr<Stamp> makeStamp(const Sprite& sprite, float pixelsPerTexel, float angle)
{
    const float texelsPerPixel = 1.0f / pixelsPerTexel;
    double sine = 0.0;
    double cosine = 1.0;
    if (angle != 0.0f) {
        deterministicSinCos(angle, sine, cosine);
    }
    // A pixel's square, as a multiple of the pixel spacing, that best tiles the texel grid
    // when the grid is turned: 1 upright (exact), sqrt 2 at 45 degrees.
    const auto sin2 = static_cast<float>(2.0 * sine * cosine);
    const float spread = 1.0f + (std::numbers::sqrt2_v<float> - 1.0f) * sin2 * sin2;
    const Sprite::Level& level = sprite.levelFor(texelsPerPixel * spread);
    // Level texels per pixel: at most 1 / spread, so each pixel's square spans at most two
    // texels along either axis.
    const float step = texelsPerPixel / level.reduction;
    const float sharpness = 1.0f / std::min(1.0f, step * spread);
    const float dudx = static_cast<float>(cosine) * step;
    const float dudy = -static_cast<float>(sine) * step;
    const float dvdx = static_cast<float>(sine) * step;
    const float dvdy = static_cast<float>(cosine) * step;
    const float u0 = static_cast<float>(level.width) * 0.5f - 0.5f;
    const float v0 = static_cast<float>(level.height) * 0.5f - 0.5f;
    const auto uMax = static_cast<float>(level.width);
    const auto vMax = static_cast<float>(level.height);

    auto stamp = std::make_unique<Stamp>();
    stamp->half = std::max(1, static_cast<int>(std::ceil(level.supportRadius / step)));
    stamp->width = 2 * stamp->half;
    stamp->height = 2 * stamp->half;
    stamp->paddedWidth = stamp->width + 2;
    stamp->texels.assign(static_cast<std::size_t>(stamp->paddedWidth)
            * static_cast<std::size_t>(stamp->height + 2) * 4,
        0.0f);
    const std::size_t rowFloats = static_cast<std::size_t>(level.paddedWidth) * 4;
    double alpha = 0.0;
    for (int j = 0; j < stamp->height; ++j) {
        for (int i = 0; i < stamp->width; ++i) {
            const float dx = static_cast<float>(i - stamp->half) + 0.5f;
            const float dy = static_cast<float>(j - stamp->half) + 0.5f;
            // +1 skips the leading border, and the clamp keeps samples inside the stored texels.
            const float su = std::clamp(u0 + dx * dudx + dy * dudy, -1.0f, uMax) + 1.0f;
            const float sv = std::clamp(v0 + dx * dvdx + dy * dvdy, -1.0f, vMax) + 1.0f;
            const auto iu = static_cast<int>(su);
            const auto iv = static_cast<int>(sv);
            const float fu = coverage(su - static_cast<float>(iu), sharpness);
            const float fv = coverage(sv - static_cast<float>(iv), sharpness);
            const float* p = level.texels.data() + static_cast<std::size_t>(iv) * rowFloats
                + static_cast<std::size_t>(iu) * 4;
            const float* q = p + rowFloats;
            float* out = stamp->texels.data()
                + (static_cast<std::size_t>(j + 1) * static_cast<std::size_t>(stamp->paddedWidth)
                      + static_cast<std::size_t>(i + 1))
                    * 4;
            for (int c = 0; c < 4; ++c) {
                const float top = p[c] + (p[c + 4] - p[c]) * fu;
                const float bottom = q[c] + (q[c + 4] - q[c]) * fu;
                out[c] = top + (bottom - top) * fv;
            }
            alpha += out[3];
        }
    }
    // What remains of sampling ripple at this size and angle goes into the one scale factor
    // that gives the sprite's exact light.
    const double wanted = static_cast<double>(sprite.texelSum()[3]) * pixelsPerTexel
        * pixelsPerTexel;
    if (alpha > 0.0) {
        const auto factor = static_cast<float>(wanted / alpha);
        for (float& v : stamp->texels) {
            v *= factor;
        }
    }
    return stamp;
}

} // namespace starbloom::particles
