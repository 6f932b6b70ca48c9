#include "particles/TileCanvas.h"

#include "particles/Highlights.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace starbloom::particles {

namespace {

// Four float channels in one SIMD register (GCC/Clang vector extension: SSE on x86-64,
// NEON on ARM); scalars in arithmetic with it are broadcast.
using Float4 = float __attribute__((vector_size(16)));

using Int4 = int __attribute__((vector_size(16)));

using Byte4 = unsigned char __attribute__((vector_size(4)));

constexpr Float4 kLanes = { 0.0f, 1.0f, 2.0f, 3.0f };

inline Float4 load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, Float4 v)
{
    std::memcpy(p, &v, sizeof v);
}

// Texel coordinate limited to [-1, max]: the transparent border around the sprite.
inline Float4 clampCoordinate(Float4 v, float max)
{
    v = v > -1.0f ? v : -1.0f;
    return v < max ? v : max;
}

// 1 for the lanes 0..last, 0 for the others.
inline Float4 lanesUpTo(int last)
{
    const Float4 limit = Float4 {} + static_cast<float>(last);
    return kLanes <= limit ? Float4 {} + 1.0f : Float4 {};
}

// Rounds towards zero (a floor for the non-negative values used here).
inline Float4 truncate(Float4 v)
{
    return __builtin_convertvector(__builtin_convertvector(v, Int4), Float4);
}

template <TileCanvas::Blend B> inline void blendPixel(float* dst, Float4 s)
{
    if constexpr (B == TileCanvas::Blend::Add) {
        store4(dst, load4(dst) + s);
    } else {
        store4(dst, s + load4(dst) * (1.0f - s[3]));
    }
}

using Float8 = float __attribute__((vector_size(32)));

// Where one stamp item lands in one tile: canvas rows [0, rows) from `canvas` on take stamp
// rows firstRow on; target columns [xa, xb) are inside the tile.
struct StampJob {
    float* canvas = nullptr; // the first row's first canvas pixel
    std::size_t canvasRowFloats = 0;
    std::uint64_t* touched = nullptr; // the first row's segment mask
    int tileX = 0; // target column of canvas column 0
    const float* texels = nullptr; // stamp row firstRow, padded column 0
    std::size_t stampRowFloats = 0;
    const std::int16_t* rowBegin = nullptr; // of firstRow
    const std::int16_t* rowEnd = nullptr;
    int stampX = 0;
    int rows = 0;
    int xa = 0;
    int xb = 0;
    Float4 w00, w10, w01, w11;
};

// Adds a stamp into the canvas: each pixel mixes the 2 x 2 stamp pixels around it with the
// job's weights, two pixels at a time in one register where the machine has 256-bit vectors
// (the same arithmetic, so the same pixels either way).
// ThreadSanitizer instruments the resolver that picks a clone, which runs before the sanitizer
// has started: its builds keep the default version only.
#if defined(__SANITIZE_THREAD__)
#define STARBLOOM_VECTOR_CLONES
#else
#define STARBLOOM_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
STARBLOOM_VECTOR_CLONES void addStamp(const StampJob& job)
{
    const Float8 v00 = __builtin_shufflevector(job.w00, job.w00, 0, 1, 2, 3, 0, 1, 2, 3);
    const Float8 v10 = __builtin_shufflevector(job.w10, job.w10, 0, 1, 2, 3, 0, 1, 2, 3);
    const Float8 v01 = __builtin_shufflevector(job.w01, job.w01, 0, 1, 2, 3, 0, 1, 2, 3);
    const Float8 v11 = __builtin_shufflevector(job.w11, job.w11, 0, 1, 2, 3, 0, 1, 2, 3);
    for (int row = 0; row < job.rows; ++row) {
        const int from = std::max(job.xa, job.stampX + job.rowBegin[row]);
        const int to = std::min(job.xb, job.stampX + job.rowEnd[row]);
        if (from >= to) {
            continue;
        }
        const float* a = job.texels + static_cast<std::size_t>(row) * job.stampRowFloats
            + static_cast<std::size_t>(from - job.stampX) * 4;
        const float* b = a + job.stampRowFloats;
        float* dst = job.canvas + static_cast<std::size_t>(row) * job.canvasRowFloats
            + static_cast<std::size_t>(from - job.tileX) * 4;
        int x = from;
        for (; x + 2 <= to; x += 2) {
            Float8 a0;
            Float8 a1;
            Float8 b0;
            Float8 b1;
            Float8 d;
            std::memcpy(&a0, a, sizeof a0);
            std::memcpy(&a1, a + 4, sizeof a1);
            std::memcpy(&b0, b, sizeof b0);
            std::memcpy(&b1, b + 4, sizeof b1);
            std::memcpy(&d, dst, sizeof d);
            d += a0 * v00 + a1 * v10 + b0 * v01 + b1 * v11;
            std::memcpy(dst, &d, sizeof d);
            a += 8;
            b += 8;
            dst += 8;
        }
        if (x < to) {
            store4(dst,
                load4(dst)
                    + (load4(a) * job.w00 + load4(a + 4) * job.w10 + load4(b) * job.w01
                        + load4(b + 4) * job.w11));
        }
        const int first = (from - job.tileX) >> TileCanvas::kSegmentShift;
        const int last = (to - 1 - job.tileX) >> TileCanvas::kSegmentShift;
        job.touched[row] |= (~std::uint64_t { 0 } >> (63 - last)) & (~std::uint64_t { 0 } << first);
    }
}

// Position between two texel centres (0..1) turned into the share of the second texel under
// a pixel's square of 1 / sharpness texels: an area sample of texels taken as little squares.
inline Float4 coverage(Float4 f, float sharpness)
{
    f = (f - 0.5f) * sharpness + 0.5f;
    f = f > 0.0f ? f : 0.0f;
    return f < 1.0f ? f : 1.0f;
}

// Bilinear blend of the 2x2 texels at p (row below at p + rowFloats), tinted, into dst.
template <TileCanvas::Blend B>
inline void sampleInto(
    float* dst, const float* p, std::ptrdiff_t rowFloats, float fu, float fv, Float4 tint)
{
    const float* q = p + rowFloats;
    const Float4 t00 = load4(p);
    const Float4 t10 = load4(p + 4);
    const Float4 t01 = load4(q);
    const Float4 t11 = load4(q + 4);
    const Float4 top = t00 + (t10 - t00) * fu;
    const Float4 bottom = t01 + (t11 - t01) * fu;
    blendPixel<B>(dst, (top + (bottom - top) * fv) * tint);
}

// floor(v) and ceil(v) limited to [lo, hi], for any v (NaN gives lo). Clamping first
// keeps the conversion in range; the rounding is by comparison, as baseline x86-64 has no
// cheap floor instruction.
inline int floorToInt(float v, int lo, int hi)
{
    const float c = std::min(static_cast<float>(hi), std::max(static_cast<float>(lo), v));
    const int t = static_cast<int>(c);
    return t - (c < static_cast<float>(t) ? 1 : 0);
}

inline int ceilToInt(float v, int lo, int hi)
{
    const float c = std::min(static_cast<float>(hi), std::max(static_cast<float>(lo), v));
    const int t = static_cast<int>(c);
    return t + (c > static_cast<float>(t) ? 1 : 0);
}

inline Float4 squareRoot(Float4 v)
{
#if defined(__SSE2__)
    return reinterpret_cast<Float4>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#else
    return Float4 { std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3]) };
#endif
}

inline float brightest(Float4 p)
{
    return std::max(p[0], std::max(p[1], p[2]));
}

// The 4 x 4 transpose: four pixels in, their R, G, B and A lanes out, and back again.
inline void transpose(Float4* v)
{
    const Float4 t0 = __builtin_shufflevector(v[0], v[1], 0, 4, 1, 5);
    const Float4 t1 = __builtin_shufflevector(v[2], v[3], 0, 4, 1, 5);
    const Float4 t2 = __builtin_shufflevector(v[0], v[1], 2, 6, 3, 7);
    const Float4 t3 = __builtin_shufflevector(v[2], v[3], 2, 6, 3, 7);
    v[0] = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    v[1] = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    v[2] = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    v[3] = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// softHighlight (Highlights.h) for four pixels at once, with the same operations in the same
// order, so the same bits; the alpha lanes are kept.
inline void shapeFour(Float4* p)
{
    Float4 c[4] = { p[0], p[1], p[2], p[3] };
    transpose(c); // c[0] the four reds, c[1] greens, c[2] blues
    Float4 m = c[0] > c[1] ? c[0] : c[1];
    m = m > c[2] ? m : c[2];
    constexpr float room = 1.0f - kHighlightKnee;
    Float4 t = (m - kHighlightKnee) * kPerRoom;
    t = t < 1.0e6f ? t : 1.0e6f;
    const Float4 peak = kHighlightKnee + room * (t / squareRoot(1.0f + t * t));
    Float4 u = (m - kHighlightKnee) * kPerWhitening;
    u = u < 1.0e6f ? u : 1.0e6f;
    const Float4 white = u * u / (1.0f + u * u);
    const Float4 scale = peak / m;
    const Int4 shaped = (m > kHighlightKnee) & (m < 1.0e30f);
    for (int k = 0; k < 3; ++k) {
        const Float4 kept = c[k] * scale;
        const Float4 out = kept + (peak - kept) * white;
        c[k] = shaped ? out : c[k];
    }
    transpose(c);
    for (int k = 0; k < 4; ++k) {
        if (m[k] > kHighlightKnee && !(m[k] < 1.0e30f)) {
            // Beyond any real sum (or infinite): left to the scalar version.
            float rgb[3] = { p[k][0], p[k][1], p[k][2] };
            softHighlight(rgb);
            c[k] = Float4 { rgb[0], rgb[1], rgb[2], p[k][3] };
        }
        p[k] = c[k];
    }
}

// Whether any colour channel of the four pixels lies above the knee.
inline bool anyAboveKnee(const Float4* p)
{
    Float4 m = p[0] > p[1] ? p[0] : p[1];
    const Float4 n = p[2] > p[3] ? p[2] : p[3];
    m = m > n ? m : n;
#if defined(__SSE2__)
    return (_mm_movemask_ps(reinterpret_cast<__m128>(m > kHighlightKnee)) & 7) != 0;
#else
    const Int4 above = m > kHighlightKnee;
    return (above[0] | above[1] | above[2]) != 0;
#endif
}

// Premultiplied sums over an opaque background, written as 8-bit pixels (R, G, B, A or
// B, G, R, A), and the sums cleared. Over black only alpha needs setting. With kSoft the
// light is shaped (Highlights.h) before the background is laid under it.
template <bool kBgra, bool kBlack, bool kSoft>
void compositeRun(float* acc, std::uint8_t* px, int count, Float4 background)
{
    const auto pixel = [=](Float4 a) {
        if constexpr (!kBlack) {
            const Float4 alpha = __builtin_shufflevector(a, a, 3, 3, 3, 3);
            a += background * (1.0f - (alpha < 1.0f ? alpha : 1.0f));
        }
        if constexpr (kBgra) {
            a = __builtin_shufflevector(a, a, 2, 1, 0, 3);
        }
        a[3] = 1.0f; // opaque
        a = a < 1.0f ? a : 1.0f;
        return __builtin_convertvector(a * 255.0f + 0.5f, Int4);
    };
    const Float4 zero = { 0.0f, 0.0f, 0.0f, 0.0f };
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, packed to bytes with saturation.
    for (; x + 4 <= count; x += 4) {
        Float4 sums[4] = { load4(acc), load4(acc + 4), load4(acc + 8), load4(acc + 12) };
        if constexpr (kSoft) {
            if (anyAboveKnee(sums)) {
                shapeFour(sums);
            }
        }
        const Int4 q0 = pixel(sums[0]);
        const Int4 q1 = pixel(sums[1]);
        const Int4 q2 = pixel(sums[2]);
        const Int4 q3 = pixel(sums[3]);
        for (int k = 0; k < 16; k += 4) {
            store4(acc + k, zero);
        }
        const __m128i low
            = _mm_packs_epi32(reinterpret_cast<__m128i>(q0), reinterpret_cast<__m128i>(q1));
        const __m128i high
            = _mm_packs_epi32(reinterpret_cast<__m128i>(q2), reinterpret_cast<__m128i>(q3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_packus_epi16(low, high));
        acc += 16;
        px += 16;
    }
#endif
    for (; x < count; ++x) {
        Float4 sum = load4(acc);
        if constexpr (kSoft) {
            if (brightest(sum) > kHighlightKnee) {
                float rgb[3] = { sum[0], sum[1], sum[2] };
                softHighlight(rgb);
                sum = Float4 { rgb[0], rgb[1], rgb[2], sum[3] };
            }
        }
        const Byte4 bytes = __builtin_convertvector(pixel(sum), Byte4);
        std::memcpy(px, &bytes, sizeof bytes);
        store4(acc, zero);
        acc += 4;
        px += 4;
    }
}

// The light of a run before shaping: the sums (none: no light) over the background, and the
// particles' coverage in alpha.
void copyLight(const float* acc, float* light, int count, Float4 background)
{
    for (int x = 0; x < count; ++x) {
        Float4 a = acc != nullptr ? load4(acc + x * 4) : Float4 { 0.0f, 0.0f, 0.0f, 0.0f };
        const float coverage = std::min(a[3], 1.0f);
        a += background * (1.0f - coverage);
        a[3] = coverage;
        store4(light + x * 4, a);
    }
}

// The base under the light at one backdrop pixel: the premultiplied picture over the
// opaque background.
inline Float4 basePixel(const std::uint8_t* b, Float4 background)
{
    Byte4 bytes;
    std::memcpy(&bytes, b, sizeof bytes);
    const Float4 v = __builtin_convertvector(bytes, Float4) * (1.0f / 255.0f);
    Float4 base = v + background * (1.0f - v[3]);
    base[3] = 1.0f;
    return base;
}

inline void writePixel(Float4 a, std::uint8_t* px, bool bgra)
{
    if (bgra) {
        a = __builtin_shufflevector(a, a, 2, 1, 0, 3);
    }
    a[3] = 1.0f; // opaque
    a = a < 1.0f ? a : 1.0f;
    const Byte4 bytes
        = __builtin_convertvector(__builtin_convertvector(a * 255.0f + 0.5f, Int4), Byte4);
    std::memcpy(px, &bytes, sizeof bytes);
}

// compositeRun with a per-pixel base (a backdrop row) in place of the plain background: the
// same shaping, then out = base * (1 - min(alpha, 1)) + shaped light.
void compositeOverBase(float* acc, std::uint8_t* px, int count, const std::uint8_t* backdrop,
    Float4 background, bool bgra, bool soft)
{
    const Float4 zero = { 0.0f, 0.0f, 0.0f, 0.0f };
    for (int x = 0; x < count; x += 4) {
        const int n = std::min(4, count - x);
        Float4 sums[4] = { zero, zero, zero, zero };
        for (int k = 0; k < n; ++k) {
            sums[k] = load4(acc + k * 4);
            store4(acc + k * 4, zero);
        }
        if (soft && anyAboveKnee(sums)) {
            shapeFour(sums);
        }
        for (int k = 0; k < n; ++k) {
            const float alpha = std::min(sums[k][3], 1.0f);
            writePixel(sums[k] + basePixel(backdrop + k * 4, background) * (1.0f - alpha),
                px + k * 4, bgra);
        }
        acc += 16;
        px += 16;
        backdrop += 16;
    }
}

// The plain base (no light) of a run over a backdrop row.
void writeBase(
    std::uint8_t* px, int count, const std::uint8_t* backdrop, Float4 background, bool bgra)
{
    for (int x = 0; x < count; ++x) {
        writePixel(basePixel(backdrop + x * 4, background), px + x * 4, bgra);
    }
}

// copyLight with a backdrop row as the base.
void copyLightOverBase(
    const float* acc, float* light, int count, const std::uint8_t* backdrop, Float4 background)
{
    for (int x = 0; x < count; ++x) {
        Float4 a = acc != nullptr ? load4(acc + x * 4) : Float4 { 0.0f, 0.0f, 0.0f, 0.0f };
        const float coverage = std::min(a[3], 1.0f);
        a += basePixel(backdrop + x * 4, background) * (1.0f - coverage);
        a[3] = coverage;
        store4(light + x * 4, a);
    }
}

void compositeRun(
    float* acc, std::uint8_t* px, int count, Float4 background, bool bgra, bool black, bool soft)
{
    using Run = void (*)(float*, std::uint8_t*, int, Float4);
    // Indexed by bgra * 4 + black * 2 + soft.
    static constexpr Run kRuns[8] = {
        compositeRun<false, false, false>,
        compositeRun<false, false, true>,
        compositeRun<false, true, false>,
        compositeRun<false, true, true>,
        compositeRun<true, false, false>,
        compositeRun<true, false, true>,
        compositeRun<true, true, false>,
        compositeRun<true, true, true>,
    };
    kRuns[(bgra ? 4 : 0) + (black ? 2 : 0) + (soft ? 1 : 0)](acc, px, count, background);
}

} // namespace

void TileCanvas::begin(int x, int y, int width, int height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    // Three spare pixels at the end for the masked lanes of the last four-pixel block.
    const std::size_t need
        = (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 3) * 4;
    // The buffer is all zero between tiles (resolve clears what was drawn), so growing it
    // is the only initialisation needed.
    if (m_pixels.size() < need) {
        m_pixels.resize(need, 0.0f);
    }
    m_touched.assign(static_cast<std::size_t>(height), 0);
}

void TileCanvas::touch(int row, int x0, int x1)
{
    const int first = x0 >> kSegmentShift;
    const int last = (x1 - 1) >> kSegmentShift;
    m_touched[static_cast<std::size_t>(row)]
        |= (~std::uint64_t { 0 } >> (63 - last)) & (~std::uint64_t { 0 } << first);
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
        add ? drawRotated<Blend::Add>(item) : drawRotated<Blend::Over>(item);
        break;
    case DrawItem::Kind::Stamp:
        add ? drawStamp<Blend::Add>(item) : drawStamp<Blend::Over>(item);
        break;
    }
}

template <TileCanvas::Blend B> void TileCanvas::drawPoint(const DrawItem& item)
{
    const float px = item.cx - 0.5f;
    const float py = item.cy - 0.5f;
    const float fx0 = std::floor(px);
    const float fy0 = std::floor(py);
    const float fx = px - fx0;
    const float fy = py - fy0;
    const int ix = static_cast<int>(fx0);
    const int iy = static_cast<int>(fy0);
    const float weights[4]
        = { (1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy };
    for (int k = 0; k < 4; ++k) {
        const int x = ix + (k & 1) - m_x;
        const int y = iy + (k >> 1) - m_y;
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            continue;
        }
        float* dst = m_pixels.data()
            + (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)
                  + static_cast<std::size_t>(x))
                * 4;
        blendPixel<B>(dst, load4(item.tint) * weights[k]);
        touch(y, x, x + 1);
    }
}

template <TileCanvas::Blend B> void TileCanvas::drawStamp(const DrawItem& item)
{
    const Stamp& stamp = *item.stamp;
    const int ya = std::max(item.y0, m_y);
    const int yb = std::min(item.y1, m_y + m_height);
    const int xa = std::max(item.x0, m_x);
    const int xb = std::min(item.x1, m_x + m_width);
    if (ya >= yb || xa >= xb) {
        return;
    }
    const Float4 tint = load4(item.tint);
    const float fx = item.fx;
    const float fy = item.fy;
    // Each target pixel mixes the 2 x 2 stamp pixels around it with the same weights.
    const Float4 w00 = tint * ((1.0f - fx) * (1.0f - fy));
    const Float4 w10 = tint * (fx * (1.0f - fy));
    const Float4 w01 = tint * ((1.0f - fx) * fy);
    const Float4 w11 = tint * (fx * fy);
    const std::size_t rowFloats = static_cast<std::size_t>(stamp.paddedWidth) * 4;
    if constexpr (B == Blend::Add) {
        // Target pixel (stampX, stampY) takes padded stamp pixels (0, 0) .. (1, 1).
        const auto firstRow = static_cast<std::size_t>(ya - item.stampY);
        StampJob job;
        job.canvasRowFloats = static_cast<std::size_t>(m_width) * 4;
        job.canvas = m_pixels.data() + static_cast<std::size_t>(ya - m_y) * job.canvasRowFloats;
        job.touched = m_touched.data() + (ya - m_y);
        job.tileX = m_x;
        job.texels = stamp.texels.data() + firstRow * rowFloats;
        job.stampRowFloats = rowFloats;
        job.rowBegin = stamp.rowBegin.data() + firstRow;
        job.rowEnd = stamp.rowEnd.data() + firstRow;
        job.stampX = item.stampX;
        job.rows = yb - ya;
        job.xa = xa;
        job.xb = xb;
        job.w00 = w00;
        job.w10 = w10;
        job.w01 = w01;
        job.w11 = w11;
        addStamp(job);
        return;
    }
    for (int y = ya; y < yb; ++y) {
        const auto r = static_cast<std::size_t>(y - item.stampY);
        const int from = std::max(xa, item.stampX + stamp.rowBegin[r]);
        const int to = std::min(xb, item.stampX + stamp.rowEnd[r]);
        if (from >= to) {
            continue;
        }
        const float* a = stamp.texels.data() + r * rowFloats
            + static_cast<std::size_t>(from - item.stampX) * 4;
        const float* b = a + rowFloats;
        float* dst = m_pixels.data()
            + (static_cast<std::size_t>(y - m_y) * static_cast<std::size_t>(m_width)
                  + static_cast<std::size_t>(from - m_x))
                * 4;
        Float4 a0 = load4(a);
        Float4 b0 = load4(b);
        for (int x = from; x < to; ++x) {
            a += 4;
            b += 4;
            const Float4 a1 = load4(a);
            const Float4 b1 = load4(b);
            blendPixel<B>(dst, a0 * w00 + a1 * w10 + b0 * w01 + b1 * w11);
            a0 = a1;
            b0 = b1;
            dst += 4;
        }
        touch(y - m_y, from - m_x, to - m_x);
    }
}

template <TileCanvas::Blend B> void TileCanvas::drawRotated(const DrawItem& item)
{
    const Sprite::Level& level = *item.level;
    const float* texels = level.texels.data();
    const std::ptrdiff_t rowFloats = static_cast<std::ptrdiff_t>(level.paddedWidth) * 4;
    const auto uMax = static_cast<float>(level.width);
    const auto vMax = static_cast<float>(level.height);
    const int ya = std::max(item.y0, m_y);
    const int yb = std::min(item.y1, m_y + m_height);
    const float r2 = item.radius * item.radius;
    const int xLast = m_x + m_width - 1;
    const Float4 tint = load4(item.tint);
    // Locals, so that the stores into the canvas cannot be taken to change them.
    const float cx = item.cx;
    const float cy = item.cy;
    const float u0 = item.u0;
    const float v0 = item.v0;
    const float dudx = item.dudx;
    const float dvdx = item.dvdx;
    const float dudy = item.dudy;
    const float dvdy = item.dvdy;
    const Float4 step4u = Float4 {} + 4.0f * dudx;
    const Float4 step4v = Float4 {} + 4.0f * dvdx;
    const auto paddedWidth = static_cast<float>(level.paddedWidth);
    const float sharpness = item.sharpness;

    for (int y = ya; y < yb; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float rest = r2 - dy * dy;
        if (rest <= 0.0f) {
            continue;
        }
        const float hw = std::sqrt(rest);
        const int xa = ceilToInt(cx - hw - 0.5f, m_x, xLast + 1);
        const int xb = floorToInt(cx + hw - 0.5f, m_x - 1, xLast);
        if (xa > xb) {
            continue;
        }
        const float dx = static_cast<float>(xa) + 0.5f - cx;
        // Four pixels at a time: their texel coordinates side by side in one register.
        Float4 u = (u0 + dx * dudx + dy * dudy) + kLanes * dudx;
        Float4 v = (v0 + dx * dvdx + dy * dvdy) + kLanes * dvdx;
        float* dst = m_pixels.data()
            + (static_cast<std::size_t>(y - m_y) * static_cast<std::size_t>(m_width)
                  + static_cast<std::size_t>(xa - m_x))
                * 4;
        for (int x = xa; x <= xb; x += 4) {
            // Clamped into the transparent border, so no sample reads outside the texels;
            // +1 skips the leading border and makes truncation a floor.
            const Float4 su = clampCoordinate(u, uMax) + 1.0f;
            const Float4 sv = clampCoordinate(v, vMax) + 1.0f;
            const Float4 iu = truncate(su);
            const Float4 iv = truncate(sv);
            const Float4 fu = coverage(su - iu, sharpness);
            const Float4 fv = coverage(sv - iv, sharpness);
            const Int4 offset = __builtin_convertvector((iv * paddedWidth + iu) * 4.0f, Int4);
            // Lanes past the span add exactly zero (into the canvas's spare pixels at worst),
            // which keeps the loop free of a remainder.
            const Float4 lit = lanesUpTo(xb - x);
            for (int k = 0; k < 4; ++k) {
                sampleInto<B>(dst, texels + offset[k], rowFloats, fu[k], fv[k], tint * lit[k]);
                dst += 4;
            }
            u += step4u;
            v += step4v;
        }
        touch(y - m_y, xa - m_x, xb - m_x + 1);
    }
}

template <TileCanvas::Blend B> void TileCanvas::drawUpright(const DrawItem& item)
{
    const Sprite::Level& level = *item.level;
    const float* texels = level.texels.data();
    const std::ptrdiff_t rowFloats = static_cast<std::ptrdiff_t>(level.paddedWidth) * 4;
    const auto uMax = static_cast<float>(level.width);
    const auto vMax = static_cast<float>(level.height);
    const int ya = std::max(item.y0, m_y);
    const int yb = std::min(item.y1, m_y + m_height);
    const float r2 = item.radius * item.radius;
    const int xLast = m_x + m_width - 1;
    const Float4 tint = load4(item.tint);
    const float step = item.dudx;
    const Float4 step4 = Float4 {} + 4.0f * step; // texels per pixel, the same along both axes
    // Columns whose sample falls inside (-1, uMax): outside them the sprite is transparent.
    const float uLeft = item.cx - 0.5f + (-1.0f - item.u0) / step;
    const float uRight = item.cx - 0.5f + (uMax - item.u0) / step;
    const float uAtZero = item.u0 + (0.5f - item.cx) * step;
    const float sharpness = item.sharpness;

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
        const float fv = coverage(Float4 {} + (sv - static_cast<float>(iv)), item.sharpness)[0];
        const float* row = texels + iv * rowFloats;
        float* dst = m_pixels.data()
            + (static_cast<std::size_t>(y - m_y) * static_cast<std::size_t>(m_width)
                  + static_cast<std::size_t>(xa - m_x))
                * 4;
        Float4 u = uAtZero + (static_cast<float>(xa) + kLanes) * step;
        for (int x = xa; x <= xb; x += 4) {
            const Float4 su = clampCoordinate(u, uMax) + 1.0f;
            const Float4 iu = truncate(su);
            const Float4 fu = coverage(su - iu, sharpness);
            const Int4 offset = __builtin_convertvector(iu * 4.0f, Int4);
            const Float4 lit = lanesUpTo(xb - x);
            for (int k = 0; k < 4; ++k) {
                sampleInto<B>(dst, row + offset[k], rowFloats, fu[k], fv, tint * lit[k]);
                dst += 4;
            }
            u += step4;
        }
        touch(y - m_y, xa - m_x, xb - m_x + 1);
    }
}

std::uint64_t TileCanvas::resolve(const RenderTarget& target, std::uint64_t stale, bool whole)
{
    const Color& bg = target.background;
    const float bgAlpha = std::clamp(bg.a, 0.0f, 1.0f);
    const Float4 background = { std::clamp(bg.r, 0.0f, 1.0f) * bgAlpha,
        std::clamp(bg.g, 0.0f, 1.0f) * bgAlpha, std::clamp(bg.b, 0.0f, 1.0f) * bgAlpha, 1.0f };
    const bool bgra = target.order == PixelOrder::Bgra8888;
    auto toPixel = [bgra](Float4 v, std::uint8_t* out) {
        v = v < 1.0f ? v : 1.0f;
        if (bgra) {
            v = __builtin_shufflevector(v, v, 2, 1, 0, 3);
        }
        v[3] = 1.0f; // opaque
        const Byte4 bytes
            = __builtin_convertvector(__builtin_convertvector(v * 255.0f + 0.5f, Int4), Byte4);
        std::memcpy(out, &bytes, sizeof bytes);
    };
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4;
    const Int4 same = load4(m_background) == background;
    if (m_backgroundRow.size() < rowBytes || !(same[0] && same[1] && same[2] && same[3])
        || m_backgroundOrder != target.order) {
        m_backgroundRow.resize(std::max(rowBytes, m_backgroundRow.size()));
        for (std::size_t x = 0; x < m_backgroundRow.size(); x += 4) {
            toPixel(background, m_backgroundRow.data() + x);
        }
        store4(m_background, background);
        m_backgroundOrder = target.order;
    }

    const std::ptrdiff_t stride = target.strideBytes != 0
        ? target.strideBytes
        : static_cast<std::ptrdiff_t>(target.width) * 4;
    const std::ptrdiff_t backdropStride = target.backdropStrideBytes != 0
        ? target.backdropStrideBytes
        : static_cast<std::ptrdiff_t>(target.width) * 4;
    const int segments = (m_width + (1 << kSegmentShift) - 1) >> kSegmentShift;
    const std::uint64_t all
        = segments >= 64 ? ~std::uint64_t { 0 } : (std::uint64_t { 1 } << segments) - 1;
    const bool black = background[0] == 0.0f && background[1] == 0.0f && background[2] == 0.0f;
    const bool soft = target.highlights == Highlights::Soft;
    std::uint64_t lit = 0;
    for (int row = 0; row < m_height; ++row) {
        std::uint8_t* out = target.pixels + static_cast<std::ptrdiff_t>(m_y + row) * stride
            + static_cast<std::ptrdiff_t>(m_x) * 4;
        const std::uint8_t* backdropRow = target.backdrop == nullptr
            ? nullptr
            : target.backdrop + static_cast<std::ptrdiff_t>(m_y + row) * backdropStride
                + static_cast<std::ptrdiff_t>(m_x) * 4;
        const std::uint64_t touched = m_touched[static_cast<std::size_t>(row)];
        lit |= touched;
        // Segments drawn into now, plain background, and left as they are.
        const std::uint64_t plain = (whole ? all : stale) & ~touched;
        int segment = 0;
        while (segment < segments) {
            const std::uint64_t bit = std::uint64_t { 1 } << segment;
            const std::uint64_t kind = (touched & bit) != 0 ? touched
                : (plain & bit) != 0                        ? plain
                                                            : all & ~(touched | plain);
            const std::uint64_t rest = ~kind >> segment;
            const int run = rest == 0 ? segments - segment : std::countr_zero(rest);
            const int from = segment << kSegmentShift;
            const int to = std::min(m_width, (segment + run) << kSegmentShift);
            segment += run;
            float* light = target.light == nullptr ? nullptr
                                                   : target.light
                    + (static_cast<std::ptrdiff_t>(m_y + row) * target.width + m_x + from) * 4;
            const std::uint8_t* base = backdropRow == nullptr
                ? nullptr
                : backdropRow + static_cast<std::ptrdiff_t>(from) * 4;
            if (kind == plain) {
                if (base != nullptr) {
                    writeBase(out + static_cast<std::ptrdiff_t>(from) * 4, to - from, base,
                        background, bgra);
                    if (light != nullptr) {
                        copyLightOverBase(nullptr, light, to - from, base, background);
                    }
                    continue;
                }
                std::memcpy(out + static_cast<std::ptrdiff_t>(from) * 4, m_backgroundRow.data(),
                    static_cast<std::size_t>(to - from) * 4);
                if (light != nullptr) {
                    copyLight(nullptr, light, to - from, background);
                }
                continue;
            }
            if (kind != touched) {
                continue;
            }
            float* acc = m_pixels.data()
                + (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width)
                      + static_cast<std::size_t>(from))
                    * 4;
            std::uint8_t* px = out + static_cast<std::ptrdiff_t>(from) * 4;
            const int count = to - from;
            if (base != nullptr) {
                if (light != nullptr) {
                    copyLightOverBase(acc, light, count, base, background);
                }
                compositeOverBase(acc, px, count, base, background, bgra, soft);
                continue;
            }
            if (light != nullptr) {
                copyLight(acc, light, to - from, background);
            }
            compositeRun(acc, px, count, background, bgra, black, soft);
        }
    }
    return lit;
}

} // namespace starbloom::particles
