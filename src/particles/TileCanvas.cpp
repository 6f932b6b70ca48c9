#include "particles/TileCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace starbloom::particles {

namespace {

template <TileCanvas::Blend B>
inline void blendPixel(float* dst, float r, float g, float b, float a)
{
    if constexpr (B == TileCanvas::Blend::Add) {
        dst[0] += r;
        dst[1] += g;
        dst[2] += b;
        dst[3] += a;
    } else {
        const float k = 1.0f - a;
        dst[0] = r + dst[0] * k;
        dst[1] = g + dst[1] * k;
        dst[2] = b + dst[2] * k;
        dst[3] = a + dst[3] * k;
    }
}

// Bilinear blend of the 2x2 texels at p (row below at p + rowFloats), tinted, into dst.
template <TileCanvas::Blend B>
inline void sampleInto(float* dst, const float* p, std::ptrdiff_t rowFloats, float fu, float fv,
                       const float* tint)
{
    const float* q = p + rowFloats;
    float s[4];
    for (int c = 0; c < 4; ++c) {
        const float top = p[c] + (p[4 + c] - p[c]) * fu;
        const float bottom = q[c] + (q[4 + c] - q[c]) * fu;
        s[c] = (top + (bottom - top) * fv) * tint[c];
    }
    blendPixel<B>(dst, s[0], s[1], s[2], s[3]);
}

inline int floorToInt(float v, int lo, int hi)
{
    return static_cast<int>(std::clamp(std::floor(v), static_cast<float>(lo),
                                       static_cast<float>(hi)));
}

inline int ceilToInt(float v, int lo, int hi)
{
    return static_cast<int>(std::clamp(std::ceil(v), static_cast<float>(lo),
                                       static_cast<float>(hi)));
}

inline std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::max(0.0f, std::min(1.0f, v)) * 255.0f + 0.5f);
}

} // namespace

void TileCanvas::begin(int x, int y, int width, int height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    const std::size_t need = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // The buffer is all zero between tiles (resolve clears what was drawn), so growing it
    // is the only initialisation needed.
    if (m_pixels.size() < need) {
        m_pixels.resize(need, 0.0f);
    }
    m_touchBegin.assign(static_cast<std::size_t>(height), width);
    m_touchEnd.assign(static_cast<std::size_t>(height), 0);
}

void TileCanvas::touch(int row, int x0, int x1)
{
    auto& b = m_touchBegin[static_cast<std::size_t>(row)];
    auto& e = m_touchEnd[static_cast<std::size_t>(row)];
    b = std::min(b, x0);
    e = std::max(e, x1);
}

void TileCanvas::draw(const DrawItem& item, Blend blend)
{
    const bool add = blend == Blend::Add;
    switch (item.kind) {
    case DrawItem::Kind::Point:
        add ? drawPoint<Blend::Add>(item) : drawPoint<Blend::Over>(item);
        break;
    case DrawItem::Kind::Upright:
        add ? drawUpright<Blend::Add>(item) : drawUpright<Blend::Over>(item);
        break;
    case DrawItem::Kind::Rotated:
        add ? drawSprite<Blend::Add>(item) : drawSprite<Blend::Over>(item);
        break;
    }
}

template <TileCanvas::Blend B>
void TileCanvas::drawPoint(const DrawItem& item)
{
    const float px = item.cx - 0.5f;
    const float py = item.cy - 0.5f;
    const float fx0 = std::floor(px);
    const float fy0 = std::floor(py);
    const float fx = px - fx0;
    const float fy = py - fy0;
    const int ix = static_cast<int>(fx0);
    const int iy = static_cast<int>(fy0);
    const float weights[4] = {(1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy,
                              fx * fy};
    for (int k = 0; k < 4; ++k) {
        const int x = ix + (k & 1) - m_x;
        const int y = iy + (k >> 1) - m_y;
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            continue;
        }
        const float w = weights[k];
        float* dst = m_pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                                        static_cast<std::size_t>(x)) * 4;
        blendPixel<B>(dst, item.tint[0] * w, item.tint[1] * w, item.tint[2] * w,
                      item.tint[3] * w);
        touch(y, x, x + 1);
    }
}

template <TileCanvas::Blend B>
void TileCanvas::drawSprite(const DrawItem& item)
{
    const Sprite& sprite = *item.sprite;
    const float* texels = sprite.paddedTexels();
    const std::ptrdiff_t rowFloats = static_cast<std::ptrdiff_t>(sprite.paddedWidth()) * 4;
    const auto uMax = static_cast<float>(sprite.width());
    const auto vMax = static_cast<float>(sprite.height());
    const int ya = std::max(item.y0, m_y);
    const int yb = std::min(item.y1, m_y + m_height);
    const float r2 = item.radius * item.radius;
    const int xLast = m_x + m_width - 1;

    for (int y = ya; y < yb; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - item.cy;
        const float rest = r2 - dy * dy;
        if (rest <= 0.0f) {
            continue;
        }
        const float hw = std::sqrt(rest);
        const int xa = ceilToInt(item.cx - hw - 0.5f, m_x, xLast + 1);
        const int xb = floorToInt(item.cx + hw - 0.5f, m_x - 1, xLast);
        if (xa > xb) {
            continue;
        }
        const float dx = static_cast<float>(xa) + 0.5f - item.cx;
        float u = item.u0 + dx * item.dudx + dy * item.dudy;
        float v = item.v0 + dx * item.dvdx + dy * item.dvdy;
        float* dst = m_pixels.data() +
                     (static_cast<std::size_t>(y - m_y) * static_cast<std::size_t>(m_width) +
                      static_cast<std::size_t>(xa - m_x)) * 4;
        for (int x = xa; x <= xb; ++x) {
            // Clamped into the transparent border, so no sample reads outside the texels.
            const float su = std::clamp(u, -1.0f, uMax) + 1.0f;
            const float sv = std::clamp(v, -1.0f, vMax) + 1.0f;
            const int iu = static_cast<int>(su);
            const int iv = static_cast<int>(sv);
            const float* p = texels + iv * rowFloats + iu * 4;
            sampleInto<B>(dst, p, rowFloats, su - static_cast<float>(iu),
                          sv - static_cast<float>(iv), item.tint);
            u += item.dudx;
            v += item.dvdx;
            dst += 4;
        }
        touch(y - m_y, xa - m_x, xb - m_x + 1);
    }
}

template <TileCanvas::Blend B>
void TileCanvas::drawUpright(const DrawItem& item)
{
    const Sprite& sprite = *item.sprite;
    const float* texels = sprite.paddedTexels();
    const std::ptrdiff_t rowFloats = static_cast<std::ptrdiff_t>(sprite.paddedWidth()) * 4;
    const auto uMax = static_cast<float>(sprite.width());
    const auto vMax = static_cast<float>(sprite.height());
    const int ya = std::max(item.y0, m_y);
    const int yb = std::min(item.y1, m_y + m_height);
    const float r2 = item.radius * item.radius;
    const int xLast = m_x + m_width - 1;
    const float step = item.dudx; // texels per pixel, the same along both axes
    // Columns whose sample falls inside (-1, uMax): outside them the sprite is transparent.
    const float uLeft = item.cx - 0.5f + (-1.0f - item.u0) / step;
    const float uRight = item.cx - 0.5f + (uMax - item.u0) / step;
    const float uAtZero = item.u0 + (0.5f - item.cx) * step;

    for (int y = ya; y < yb; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - item.cy;
        const float rest = r2 - dy * dy;
        const float v = item.v0 + dy * item.dvdy;
        if (rest <= 0.0f || v <= -1.0f || v >= vMax) {
            continue;
        }
        const float hw = std::sqrt(rest);
        const int xa = ceilToInt(std::max(item.cx - hw - 0.5f, uLeft), m_x, xLast + 1);
        const int xb = floorToInt(std::min(item.cx + hw - 0.5f, uRight), m_x - 1, xLast);
        if (xa > xb) {
            continue;
        }
        const float sv = v + 1.0f;
        const int iv = static_cast<int>(sv);
        const float fv = sv - static_cast<float>(iv);
        const float* row = texels + iv * rowFloats;
        float* dst = m_pixels.data() +
                     (static_cast<std::size_t>(y - m_y) * static_cast<std::size_t>(m_width) +
                      static_cast<std::size_t>(xa - m_x)) * 4;
        for (int x = xa; x <= xb; ++x) {
            const float su =
                std::clamp(uAtZero + static_cast<float>(x) * step, -1.0f, uMax) + 1.0f;
            const int iu = static_cast<int>(su);
            sampleInto<B>(dst, row + iu * 4, rowFloats, su - static_cast<float>(iu), fv,
                          item.tint);
            dst += 4;
        }
        touch(y - m_y, xa - m_x, xb - m_x + 1);
    }
}

void TileCanvas::resolve(const RenderTarget& target)
{
    const Color& bg = target.background;
    const float bgAlpha = std::clamp(bg.a, 0.0f, 1.0f);
    const float bgr = std::clamp(bg.r, 0.0f, 1.0f) * bgAlpha;
    const float bgg = std::clamp(bg.g, 0.0f, 1.0f) * bgAlpha;
    const float bgb = std::clamp(bg.b, 0.0f, 1.0f) * bgAlpha;
    const bool bgra = target.order == PixelOrder::Bgra8888;
    const int ri = bgra ? 2 : 0;
    const int bi = bgra ? 0 : 2;
    std::uint8_t background[4];
    background[ri] = toByte(bgr);
    background[1] = toByte(bgg);
    background[bi] = toByte(bgb);
    background[3] = 255;
    std::uint32_t bgWord = 0;
    std::memcpy(&bgWord, background, 4);

    const std::ptrdiff_t stride =
        target.strideBytes != 0 ? target.strideBytes : static_cast<std::ptrdiff_t>(target.width) * 4;
    for (int row = 0; row < m_height; ++row) {
        std::uint8_t* out = target.pixels + static_cast<std::ptrdiff_t>(m_y + row) * stride +
                            static_cast<std::ptrdiff_t>(m_x) * 4;
        const int tb = m_touchBegin[static_cast<std::size_t>(row)];
        const int te = m_touchEnd[static_cast<std::size_t>(row)];
        auto fill = [out, bgWord](int from, int to) {
            for (int x = from; x < to; ++x) {
                std::memcpy(out + static_cast<std::ptrdiff_t>(x) * 4, &bgWord, 4);
            }
        };
        if (tb >= te) {
            fill(0, m_width);
            continue;
        }
        fill(0, tb);
        float* acc = m_pixels.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                                        static_cast<std::size_t>(tb)) * 4;
        std::uint8_t* px = out + static_cast<std::ptrdiff_t>(tb) * 4;
        for (int x = tb; x < te; ++x) {
            const float k = 1.0f - std::min(1.0f, acc[3]);
            px[ri] = toByte(acc[0] + bgr * k);
            px[1] = toByte(acc[1] + bgg * k);
            px[bi] = toByte(acc[2] + bgb * k);
            px[3] = 255;
            acc[0] = 0.0f;
            acc[1] = 0.0f;
            acc[2] = 0.0f;
            acc[3] = 0.0f;
            acc += 4;
            px += 4;
        }
        fill(te, m_width);
    }
}

} // namespace starbloom::particles
