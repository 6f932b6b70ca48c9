#include "particles/StampCache.h"

#include "particles/DeterministicMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace starbloom::particles {

namespace {

// Stamps kept at least this long after their last use, and kept regardless while few.
constexpr std::uint64_t kKeepFrames = 120;
constexpr std::size_t kFewStamps = 512;
// Stamp pixels fainter than this on every channel add less than half an 8-bit level even
// at full colour; they are left out, and their light given to the rest.
constexpr float kFaintest = 1.0f / 512.0f;

// Share of the second of two neighbouring texels under a pixel's square of 1 / sharpness
// texels, f being the position between their centres (0..1).
float coverage(float f, float sharpness)
{
    return std::clamp((f - 0.5f) * sharpness + 0.5f, 0.0f, 1.0f);
}

} // namespace

namespace {

// 2^(k / 32) for k = 0 .. 31, and the bounds between neighbouring steps, 2^((k - 0.5) / 32):
// steps by comparison, without libm, so that every machine picks the same ones.
struct StepTables {
    static constexpr int kBuckets = 256;
    float scale[StampCache::kScaleStepsPerOctave];
    float bound[StampCache::kScaleStepsPerOctave + 1];
    // For mantissas in [1 + i / 256, 1 + (i + 1) / 256): the step of the bucket's low end, so
    // that at most a comparison or two finds the step of any mantissa in it.
    int bucketStep[kBuckets];
    StepTables()
    {
        for (int k = 0; k < StampCache::kScaleStepsPerOctave; ++k) {
            scale[k]
                = static_cast<float>(std::exp2(k / double { StampCache::kScaleStepsPerOctave }));
        }
        for (int k = 0; k <= StampCache::kScaleStepsPerOctave; ++k) {
            bound[k] = static_cast<float>(
                std::exp2((k - 0.5) / double { StampCache::kScaleStepsPerOctave }));
        }
        for (int i = 0; i < kBuckets; ++i) {
            const float low = 1.0f + static_cast<float>(i) / kBuckets;
            bucketStep[i] = stepOfMantissa(low);
        }
    }
    // The step k whose bounds hold a mantissa in [1, 2); 32 past the last bound.
    int stepOfMantissa(float mantissa) const
    {
        return static_cast<int>(
                   std::upper_bound(bound, bound + StampCache::kScaleStepsPerOctave + 1, mantissa)
                   - bound)
            - 1;
    }
};

const StepTables& stepTables()
{
    static const StepTables tables;
    return tables;
}

} // namespace

float StampCache::scaleOf(int scaleStep)
{
    const int octave = scaleStep >= 0
        ? scaleStep / kScaleStepsPerOctave
        : -((-scaleStep + kScaleStepsPerOctave - 1) / kScaleStepsPerOctave);
    const int k = scaleStep - octave * kScaleStepsPerOctave;
    const float mantissa = stepTables().scale[k]; // in [1, 2)
    const int biased = 127 + octave;
    if (biased > 0 && biased < 0xFF) {
        // ldexp's exact result, put straight into the exponent bits.
        return std::bit_cast<float>((std::bit_cast<std::uint32_t>(mantissa) & 0x007FFFFFu)
            | (static_cast<std::uint32_t>(biased) << 23));
    }
    return std::ldexp(mantissa, octave);
}

int StampCache::scaleStepOf(float pixelsPerTexel)
{
    const auto bits = std::bit_cast<std::uint32_t>(pixelsPerTexel);
    const auto biased = static_cast<int>((bits >> 23) & 0xFF);
    if (biased != 0 && biased != 0xFF && (bits >> 31) == 0) {
        // A positive normal number: its exponent and mantissa straight from its bits, the
        // mantissa's step from its bucket (the same step as the search below finds).
        const StepTables& tables = stepTables();
        const float mantissa = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
        int k = tables.bucketStep[(bits >> 15) & 0xFF];
        while (k < kScaleStepsPerOctave && tables.bound[k + 1] <= mantissa) {
            ++k;
        }
        return (biased - 127) * kScaleStepsPerOctave + k;
    }
    int exponent = 0;
    // pixelsPerTexel = mantissa * 2^exponent, mantissa in [0.5, 1): doubled into [1, 2).
    const float mantissa = std::frexp(pixelsPerTexel, &exponent) * 2.0f;
    const float* bound = stepTables().bound;
    // The step k whose bounds hold the mantissa; past the last bound it is the next octave's 0.
    const int k = static_cast<int>(
                      std::upper_bound(bound, bound + kScaleStepsPerOctave + 1, mantissa) - bound)
        - 1;
    return (exponent - 1) * kScaleStepsPerOctave + k;
}

int StampCache::angleStepOf(float angle)
{
    const double turns = static_cast<double>(angle) / (2.0 * std::numbers::pi);
    const double x = (turns - std::floor(turns)) * kAngleSteps; // in [0, kAngleSteps]
    if (!(x >= 0.0 && x <= kAngleSteps)) {
        return 0; // not a finite angle
    }
    // Rounded half up, as llround rounds non-negative values, without the library call: for
    // 0 <= x the difference x - whole is exact.
    auto step = static_cast<long>(x);
    step += x - static_cast<double>(step) >= 0.5 ? 1 : 0;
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
    // Written once a frame only: lookups run on several threads, and a store on every one
    // would bounce the entry's cache line between them.
    if (it->second.lastUsed.load(std::memory_order_relaxed) != m_frame) {
        it->second.lastUsed.store(m_frame, std::memory_order_relaxed);
    }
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

namespace {

// How a stamp samples its sprite level: the level's texel coordinates at the stamp's centre
// and their change per stamp pixel, and the half side of the square that holds its light.
struct StampSampling {
    const Sprite::Level* level = nullptr;
    float sharpness = 1.0f;
    float dudx = 0.0f;
    float dudy = 0.0f;
    float dvdx = 0.0f;
    float dvdy = 0.0f;
    float u0 = 0.0f;
    float v0 = 0.0f;
    int half = 1;
};

// The rows and columns of a sample square that hold light: [left, right) x [top, bottom).
struct LitBox {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

StampSampling samplingFor(const Sprite& sprite, float pixelsPerTexel, float angle)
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
    StampSampling s;
    s.level = &level;
    s.sharpness = 1.0f / std::min(1.0f, step * spread);
    s.dudx = static_cast<float>(cosine) * step;
    s.dudy = -static_cast<float>(sine) * step;
    s.dvdx = static_cast<float>(sine) * step;
    s.dvdy = static_cast<float>(cosine) * step;
    s.u0 = static_cast<float>(level.width) * 0.5f - 0.5f;
    s.v0 = static_cast<float>(level.height) * 0.5f - 0.5f;
    s.half = std::max(1, static_cast<int>(std::ceil(level.supportRadius / step)));
    return s;
}

// Samples the level onto a square of 2 * half pixels a side that holds the support circle
// (premultiplied RGBA, row after row); pixels fainter than kFaintest are left dark. Returns
// the part that holds light (one pixel at the corner when none does).
LitBox sampleSquare(const StampSampling& s, std::vector<float>& samples)
{
    const Sprite::Level& level = *s.level;
    const int side = 2 * s.half;
    samples.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0.0f);
    const std::size_t rowFloats = static_cast<std::size_t>(level.paddedWidth) * 4;
    const auto uMax = static_cast<float>(level.width);
    const auto vMax = static_cast<float>(level.height);
    LitBox box { side, 0, side, 0 };
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const float dx = static_cast<float>(i - s.half) + 0.5f;
            const float dy = static_cast<float>(j - s.half) + 0.5f;
            // +1 skips the leading border, and the clamp keeps samples inside the stored texels.
            const float su = std::clamp(s.u0 + dx * s.dudx + dy * s.dudy, -1.0f, uMax) + 1.0f;
            const float sv = std::clamp(s.v0 + dx * s.dvdx + dy * s.dvdy, -1.0f, vMax) + 1.0f;
            const auto iu = static_cast<int>(su);
            const auto iv = static_cast<int>(sv);
            const float fu = coverage(su - static_cast<float>(iu), s.sharpness);
            const float fv = coverage(sv - static_cast<float>(iv), s.sharpness);
            const float* p = level.texels.data() + static_cast<std::size_t>(iv) * rowFloats
                + static_cast<std::size_t>(iu) * 4;
            const float* q = p + rowFloats;
            float* out = &samples[(static_cast<std::size_t>(j) * static_cast<std::size_t>(side)
                                      + static_cast<std::size_t>(i))
                * 4];
            float brightest = 0.0f;
            for (int c = 0; c < 4; ++c) {
                const float upper = p[c] + (p[c + 4] - p[c]) * fu;
                const float lower = q[c] + (q[c + 4] - q[c]) * fu;
                out[c] = upper + (lower - upper) * fv;
                brightest = std::max(brightest, out[c]);
            }
            if (brightest < kFaintest) {
                std::fill(out, out + 4, 0.0f);
            } else {
                box.left = std::min(box.left, i);
                box.right = std::max(box.right, i + 1);
                box.top = std::min(box.top, j);
                box.bottom = std::max(box.bottom, j + 1);
            }
        }
    }
    if (box.left >= box.right) {
        box = LitBox { 0, 1, 0, 1 };
    }
    return box;
}

// The lit part of the sample square as a stamp with its transparent border; `alpha` gets the
// sum of its alpha.
std::unique_ptr<Stamp> cropToLight(
    const std::vector<float>& samples, int half, const LitBox& box, double& alpha)
{
    const int side = 2 * half;
    auto stamp = std::make_unique<Stamp>();
    stamp->width = box.right - box.left;
    stamp->height = box.bottom - box.top;
    stamp->paddedWidth = stamp->width + 2;
    stamp->centreX = half - box.left;
    stamp->centreY = half - box.top;
    stamp->texels.assign(static_cast<std::size_t>(stamp->paddedWidth)
            * static_cast<std::size_t>(stamp->height + 2) * 4,
        0.0f);
    alpha = 0.0;
    for (int j = 0; j < stamp->height; ++j) {
        const float* from
            = &samples[(static_cast<std::size_t>(j + box.top) * static_cast<std::size_t>(side)
                           + static_cast<std::size_t>(box.left))
                * 4];
        float* to = stamp->texels.data()
            + (static_cast<std::size_t>(j + 1) * static_cast<std::size_t>(stamp->paddedWidth) + 1)
                * 4;
        std::copy(from, from + static_cast<std::size_t>(stamp->width) * 4, to);
        for (int i = 0; i < stamp->width; ++i) {
            alpha += to[static_cast<std::size_t>(i) * 4 + 3];
        }
    }
    return stamp;
}

// Scales the stamp to the sprite's exact light at this size: what remains of sampling ripple
// at this size and angle, and the faint fringe cut off, go into the one factor.
void giveExactLight(Stamp& stamp, double alpha, const Sprite& sprite, float pixelsPerTexel)
{
    const double wanted
        = static_cast<double>(sprite.texelSum()[3]) * pixelsPerTexel * pixelsPerTexel;
    if (alpha > 0.0) {
        const auto factor = static_cast<float>(wanted / alpha);
        for (float& v : stamp.texels) {
            v *= factor;
        }
    }
}

// Notes in each drawn row the columns that can receive light. Drawn row r mixes padded rows r
// and r + 1, drawn column x padded columns x and x + 1.
void findLitSpans(Stamp& stamp)
{
    const auto lit = [&stamp](int paddedRow, int paddedColumn) {
        return stamp.texels[(static_cast<std::size_t>(paddedRow)
                                    * static_cast<std::size_t>(stamp.paddedWidth)
                                + static_cast<std::size_t>(paddedColumn))
                       * 4
                   + 3]
            > 0.0f;
    };
    stamp.rowBegin.assign(static_cast<std::size_t>(stamp.height + 1), 0);
    stamp.rowEnd.assign(static_cast<std::size_t>(stamp.height + 1), 0);
    for (int r = 0; r <= stamp.height; ++r) {
        int first = stamp.width + 1;
        int last = 0;
        for (int c = 0; c < stamp.paddedWidth; ++c) {
            if (lit(r, c) || lit(r + 1, c)) {
                first = std::min(first, std::max(0, c - 1));
                last = std::max(last, std::min(stamp.width + 1, c + 1));
            }
        }
        stamp.rowBegin[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(first);
        stamp.rowEnd[static_cast<std::size_t>(r)]
            = static_cast<std::int16_t>(std::max(first, last));
    }
}

} // namespace

std::unique_ptr<Stamp> makeStamp(const Sprite& sprite, float pixelsPerTexel, float angle)
{
    const StampSampling sampling = samplingFor(sprite, pixelsPerTexel, angle);
    std::vector<float> samples;
    const LitBox box = sampleSquare(sampling, samples);
    double alpha = 0.0;
    std::unique_ptr<Stamp> stamp = cropToLight(samples, sampling.half, box, alpha);
    giveExactLight(*stamp, alpha, sprite, pixelsPerTexel);
    findLitSpans(*stamp);
    return stamp;
}

} // namespace starbloom::particles
