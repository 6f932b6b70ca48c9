/*
 * Turns 8-bit image bytes into premultiplied float texels and builds a chain of smaller, blurred
 * copies for drawing the sprite reduced. The two factories check their input and share one
 * constructor, which fills level 0, measures it and then derives the reduced levels from it. Each
 * reduced level is computed straight from level 0, so errors do not pile up along the chain.
 * Levels are stored in order of rising reduction, which the search in levelFor relies on. Nothing
 * here changes a sprite once its constructor has finished.
 */
#include "particles/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace starbloom::particles {

namespace {

// Texels fainter than this add at most about one 8-bit output level; beyond the last of them
// nothing is drawn.
constexpr float kVisibleAlpha = 1.0f / 256.0f;
// Blur of a reduced level, in its own texels: enough that bilinear samples at most one texel
// apart add up to the same light wherever they fall, little enough to keep the spark crisp.
constexpr double kLevelBlur = 0.25;
// How far the blur reaches, in blur widths.
constexpr double kBlurReach = 3.0;

// Takes image coordinates and adds the border itself, so -1 is a valid x or y. With width 4 the
// padded width is 7, and texel (0, 0) starts at float (1 * 7 + 1) * 4 = 32.
float* texelAt(Sprite::Level& level, int x, int y)
{
    return level.texels.data()
        + (static_cast<std::size_t>(y + Sprite::kPadBefore)
                  * static_cast<std::size_t>(level.paddedWidth)
              + static_cast<std::size_t>(x + Sprite::kPadBefore))
        * 4;
}

Sprite::Level emptyLevel(int width, int height, float reduction)
{
    Sprite::Level level;
    level.width = width;
    level.height = height;
    level.paddedWidth = width + Sprite::kPadBefore + Sprite::kPadAfter;
    level.reduction = reduction;
    // Zero fill is what makes the border transparent: later writes touch only the texels inside
    // it.
    level.texels.assign(static_cast<std::size_t>(level.paddedWidth)
            * static_cast<std::size_t>(height + Sprite::kPadBefore + Sprite::kPadAfter) * 4,
        0.0f);
    return level;
}

// Distance from the centre beyond which bilinear samples of the level are transparent.
float supportOf(Sprite::Level& level)
{
    const float cx = static_cast<float>(level.width) * 0.5f;
    const float cy = static_cast<float>(level.height) * 0.5f;
    float radius2 = 0.0f;
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            // The smallest non-zero 8-bit alpha, 1/255, is just above the threshold, so in level 0
            // only fully transparent texels are skipped. If no texel passes, the radius stays 0.
            if (texelAt(level, x, y)[3] > kVisibleAlpha) {
                // A texel's bilinear footprint reaches one texel beyond its centre.
                const float dx = std::abs(static_cast<float>(x) + 0.5f - cx) + 1.0f;
                // For an opaque 4 x 4 level the corner texel gives 1.5 + 1 = 2.5 on both axes, so
                // a radius of about 3.54.
                const float dy = std::abs(static_cast<float>(y) + 0.5f - cy) + 1.0f;
                radius2 = std::max(radius2, dx * dx + dy * dy);
            }
        }
    }
    return std::sqrt(radius2);
}

// weights[i * sourceSize + k]: share of source texel k that reduced texel i receives, so that
// every source texel hands out exactly 1 / reduction in total.
std::vector<double> reductionWeights(int sourceSize, int size, double reduction)
{
    // The blur is set in reduced texels but distances below are in source texels, hence the
    // scaling.
    const double sigma = kLevelBlur * reduction;
    std::vector<double> weights(
        static_cast<std::size_t>(size) * static_cast<std::size_t>(sourceSize));
    for (int k = 0; k < sourceSize; ++k) {
        const double centre = k + 0.5;
        double sum = 0.0;
        for (int i = 0; i < size; ++i) {
            // Both images share their centre.
            const double at = (i + 0.5 - size * 0.5) * reduction + sourceSize * 0.5;
            // With 4 source texels, 4 reduced ones and reduction 2, the reduced centres lie at -1,
            // 1, 3 and 5 in source texels.
            const double d = (at - centre) / sigma;
            const double w = std::exp(-0.5 * d * d);
            weights[static_cast<std::size_t>(i * sourceSize + k)] = w;
            sum += w;
        }
        for (int i = 0; i < size; ++i) {
            // Normalised per source texel, not per reduced one, which is what preserves the light.
            // The sum cannot be zero: with the caller's margin the nearest reduced centre is at
            // most half a reduced texel, two sigmas, away.
            weights[static_cast<std::size_t>(i * sourceSize + k)] /= sum * reduction;
        }
    }
    return weights;
}

} // namespace

std::shared_ptr<const Sprite> Sprite::fromRgba8(
    int width, int height, const std::uint8_t* straightRgba, std::ptrdiff_t strideBytes)
{
    if (width <= 0 || height <= 0 || straightRgba == nullptr) {
        return nullptr;
    }
    // Plain new, because make_shared cannot reach the private constructor. The bytes are converted
    // during the call, so the caller's buffer need not outlive it.
    return std::shared_ptr<const Sprite>(
        new Sprite(width, height, straightRgba, strideBytes, false));
}

std::shared_ptr<const Sprite> Sprite::fromPremultipliedRgba8(
    int width, int height, const std::uint8_t* rgba, std::ptrdiff_t strideBytes)
{
    if (width <= 0 || height <= 0 || rgba == nullptr) {
        return nullptr;
    }
    return std::shared_ptr<const Sprite>(new Sprite(width, height, rgba, strideBytes, true));
}

Sprite::Sprite(
    int width, int height, const std::uint8_t* rgba, std::ptrdiff_t strideBytes, bool premultiplied)
    : m_width(width)
    , m_height(height)
{
    // The stride is signed, so a negative one reads rows that lie at falling addresses, with rgba
    // pointing at the top row.
    const std::ptrdiff_t stride
        = strideBytes != 0 ? strideBytes : static_cast<std::ptrdiff_t>(width) * 4;
    Level image = emptyLevel(width, height, 1.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* src = rgba + static_cast<std::ptrdiff_t>(y) * stride
                + static_cast<std::ptrdiff_t>(x) * 4;
            const float a = static_cast<float>(src[3]) / 255.0f;
            // Straight colour is multiplied by alpha here: 200 with alpha 128 becomes about 0.394.
            // Premultiplied colour is only scaled, giving 0.784, which the clamp then cuts to
            // 0.502.
            const float k = premultiplied ? 1.0f / 255.0f : a / 255.0f;
            float* dst = texelAt(image, x, y);
            // Premultiplied input may be malformed (colour above alpha): clamp it.
            dst[0] = std::min(a, static_cast<float>(src[0]) * k);
            dst[1] = std::min(a, static_cast<float>(src[1]) * k);
            dst[2] = std::min(a, static_cast<float>(src[2]) * k);
            dst[3] = a;
            for (int c = 0; c < 4; ++c) {
                // Summed from level 0 alone; giveExactLight scales stamps to the alpha total.
                m_texelSum[c] += dst[c];
            }
            m_maxAlpha = std::max(m_maxAlpha, a);
        }
    }
    image.supportRadius = supportOf(image);
    m_levels.push_back(std::move(image));
    // Must come after the push, since it reads m_levels[0].
    addReducedLevels();
}

void Sprite::addReducedLevels()
{
    // ceil(3 * 0.25) = 1, so one extra texel on each side catches the blur.
    const int margin = static_cast<int>(std::ceil(kBlurReach * kLevelBlur));
    // Each level is sqrt 2 coarser than the last. A 1 x 1 image still gets one reduced level, 3 x
    // 3 with its margins.
    for (double reduction = std::numbers::sqrt2; reduction < 2.0 * std::max(m_width, m_height);
         reduction *= std::numbers::sqrt2) {
        const int w = static_cast<int>(std::ceil(m_width / reduction)) + 2 * margin;
        const int h = static_cast<int>(std::ceil(m_height / reduction)) + 2 * margin;
        // The Gaussian is separable, so two one-dimensional passes replace a full sum over the
        // image for each reduced texel.
        const std::vector<double> across = reductionWeights(m_width, w, reduction);
        const std::vector<double> down = reductionWeights(m_height, h, reduction);
        // Rows first: `rows` holds every image row reduced across, w x m_height texels.
        std::vector<double> rows(
            static_cast<std::size_t>(w) * static_cast<std::size_t>(m_height) * 4, 0.0);
        for (int y = 0; y < m_height; ++y) {
            for (int i = 0; i < w; ++i) {
                double* out = &rows[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w)
                                        + static_cast<std::size_t>(i))
                    * 4];
                for (int k = 0; k < m_width; ++k) {
                    const double weight = across[static_cast<std::size_t>(i * m_width + k)];
                    // Looked up afresh for each texel; a pointer kept across the push_back below
                    // could dangle when the vector grows.
                    const float* t = texelAt(m_levels[0], k, y);
                    for (int c = 0; c < 4; ++c) {
                        out[c] += weight * t[c];
                    }
                }
            }
        }
        Level level = emptyLevel(w, h, static_cast<float>(reduction));
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                double sum[4] = { 0.0, 0.0, 0.0, 0.0 };
                for (int l = 0; l < m_height; ++l) {
                    const double weight = down[static_cast<std::size_t>(j * m_height + l)];
                    const double* r
                        = &rows[(static_cast<std::size_t>(l) * static_cast<std::size_t>(w)
                                    + static_cast<std::size_t>(i))
                            * 4];
                    for (int c = 0; c < 4; ++c) {
                        // Both passes together scale the total light by 1 / reduction squared, a
                        // quarter at reduction 2.
                        sum[c] += weight * r[c];
                    }
                }
                float* dst = texelAt(level, i, j);
                for (int c = 0; c < 4; ++c) {
                    dst[c] = static_cast<float>(sum[c]);
                }
            }
        }
        level.supportRadius = supportOf(level);
        m_levels.push_back(std::move(level));
    }
}

const Sprite::Level& Sprite::levelFor(float texelsPerPixel) const
{
    std::size_t index = 0;
    // Stops at the first level whose reduction is at least texelsPerPixel: 1.2 picks sqrt 2, and 3
    // picks 4. Values up to 1 stay at level 0, and those beyond the chain get the last level.
    while (index + 1 < m_levels.size() && texelsPerPixel > m_levels[index].reduction) {
        ++index;
    }
    return m_levels[index];
}

Color Sprite::texel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return Color { 0.0f, 0.0f, 0.0f, 0.0f };
    }
    // Same indexing as texelAt, written out because that helper needs a non-const level.
    const float* t = m_levels[0].texels.data()
        + (static_cast<std::size_t>(y + kPadBefore) * static_cast<std::size_t>(paddedWidth())
              + static_cast<std::size_t>(x + kPadBefore))
            * 4;
    return Color { t[0], t[1], t[2], t[3] };
}

} // namespace starbloom::particles
