#include "particles/Renderer.h"

#include "particles/DeterministicMath.h"
#include "particles/DrawItem.h"
#include "particles/TileCanvas.h"
#include "particles/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace starbloom::particles {

namespace {

constexpr int kTileRows = 16;
constexpr int kMaxTileColumns = TileCanvas::kMaxWidth;
constexpr std::size_t kChunkParticles = 4096;
// Below this drawn size (pixels) a sprite is splatted as a point.
constexpr float kPointSize = 1.5f;
// Particles fainter than this are skipped.
constexpr float kMinAlpha = 1.0f / 1024.0f;

struct Frame {
    int width = 0;
    int height = 0;
    float pixelsPerPoint = 1.0f;
    double originX = 0.0;
    double originY = 0.0;
    int tileWidth = 0;
    int tileColumns = 0;
    int tileRows = 0;
    std::size_t tileCount = 0;
};

// The draw items of a run of particles of one cell, with an index of the tiles they touch.
struct Chunk {
    std::size_t pool = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<DrawItem> items;
    std::vector<std::uint32_t> tileStart; // refs of tile t: [tileStart[t], tileStart[t + 1])
    std::vector<std::uint32_t> refs;
};

int clampToInt(float v, int lo, int hi)
{
    return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(hi)));
}

void prepare(const Simulation& simulation, const Frame& frame, Chunk& chunk)
{
    chunk.items.clear();
    const ParticlePool& pool = simulation.pool(chunk.pool);
    const Sprite& sprite = *pool.sprite();
    const ParticlePool::Rates& rates = pool.rates();
    const auto spriteWidth = static_cast<float>(sprite.width());
    const auto spriteHeight = static_cast<float>(sprite.height());
    const float spriteSize = std::max(spriteWidth, spriteHeight);
    const float* texelSum = sprite.texelSum();
    const float minAlpha = kMinAlpha / sprite.maxAlpha();
    const auto width = static_cast<float>(frame.width);
    const auto height = static_cast<float>(frame.height);
    const double ppp = frame.pixelsPerPoint;

    for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
        const float age = pool.age()[i];
        const float alpha = ParticlePool::clamp01(pool.birthAlpha()[i] + rates.alphaSpeed * age);
        if (alpha < minAlpha) {
            continue;
        }
        const float scale = pool.scaleAt(i, age) * frame.pixelsPerPoint;
        if (!(scale > 0.0f)) {
            continue;
        }
        const auto px = static_cast<float>((pool.x()[i] - frame.originX) * ppp);
        const auto py = height - static_cast<float>((pool.y()[i] - frame.originY) * ppp);
        const float radius = sprite.supportRadius() * scale;
        if (!(px + radius > 0.0f && px - radius < width && py + radius > 0.0f
                && py - radius < height)) {
            continue; // off the target, or not finite
        }
        const Color color = pool.colorAt(i, age);
        DrawItem item;
        item.sprite = &sprite;
        item.cx = px;
        item.cy = py;
        item.radius = radius;
        item.tint[0] = color.r * alpha;
        item.tint[1] = color.g * alpha;
        item.tint[2] = color.b * alpha;
        item.tint[3] = alpha;
        if (spriteSize * scale < kPointSize) {
            item.kind = DrawItem::Kind::Point;
            const float area = scale * scale;
            for (int c = 0; c < 4; ++c) {
                item.tint[c] *= texelSum[c] * area;
            }
            item.x0 = clampToInt(std::floor(px - 0.5f), 0, frame.width);
            item.y0 = clampToInt(std::floor(py - 0.5f), 0, frame.height);
            item.x1 = clampToInt(std::floor(px - 0.5f) + 2.0f, 0, frame.width);
            item.y1 = clampToInt(std::floor(py - 0.5f) + 2.0f, 0, frame.height);
        } else {
            const float inv = 1.0f / scale;
            const float angle = pool.angleAt(i, age);
            item.u0 = spriteWidth * 0.5f - 0.5f;
            item.v0 = spriteHeight * 0.5f - 0.5f;
            if (angle == 0.0f) {
                item.kind = DrawItem::Kind::Upright;
                item.dudx = inv;
                item.dvdy = inv;
            } else {
                // Counter-clockwise on screen: the inverse rotation maps pixels to texels.
                item.kind = DrawItem::Kind::Rotated;
                double sine = 0.0;
                double cosine = 1.0;
                deterministicSinCos(angle, sine, cosine);
                const float c = static_cast<float>(cosine) * inv;
                const float s = static_cast<float>(sine) * inv;
                item.dudx = c;
                item.dudy = -s;
                item.dvdx = s;
                item.dvdy = c;
            }
            item.x0 = clampToInt(std::floor(px - radius), 0, frame.width);
            item.y0 = clampToInt(std::floor(py - radius), 0, frame.height);
            item.x1 = clampToInt(std::ceil(px + radius), 0, frame.width);
            item.y1 = clampToInt(std::ceil(py + radius), 0, frame.height);
        }
        if (item.x0 < item.x1 && item.y0 < item.y1) {
            chunk.items.push_back(item);
        }
    }

    // Counting sort of the items into the tiles they touch, keeping their order.
    chunk.tileStart.assign(frame.tileCount + 1, 0);
    auto forEachTile = [&frame](const DrawItem& item, auto&& f) {
        const int r0 = item.y0 / kTileRows;
        const int r1 = (item.y1 - 1) / kTileRows;
        const int c0 = item.x0 / frame.tileWidth;
        const int c1 = (item.x1 - 1) / frame.tileWidth;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                f(static_cast<std::size_t>(r) * static_cast<std::size_t>(frame.tileColumns)
                    + static_cast<std::size_t>(c));
            }
        }
    };
    for (const DrawItem& item : chunk.items) {
        forEachTile(item, [&chunk](std::size_t t) { ++chunk.tileStart[t + 1]; });
    }
    for (std::size_t t = 0; t < frame.tileCount; ++t) {
        chunk.tileStart[t + 1] += chunk.tileStart[t];
    }
    chunk.refs.resize(chunk.tileStart[frame.tileCount]);
    // tileStart[t] serves as the fill cursor of tile t, and ends up as the start of t + 1.
    for (std::size_t k = 0; k < chunk.items.size(); ++k) {
        forEachTile(chunk.items[k], [&chunk, k](std::size_t t) {
            chunk.refs[chunk.tileStart[t]++] = static_cast<std::uint32_t>(k);
        });
    }
    for (std::size_t t = frame.tileCount; t > 0; --t) {
        chunk.tileStart[t] = chunk.tileStart[t - 1];
    }
    chunk.tileStart[0] = 0;
}

} // namespace

struct Renderer::Impl {
    explicit Impl(int threads)
        : workers(threads)
        , canvases(static_cast<std::size_t>(threads))
    {
    }

    WorkerPool workers;
    std::vector<TileCanvas> canvases; // one per worker
    std::vector<Chunk> chunks; // never shrunk, so their buffers are reused
    std::size_t chunkCount = 0;
};

Renderer::Renderer(int threads)
{
    if (threads <= 0) {
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    m_impl = std::make_unique<Impl>(threads);
}

Renderer::~Renderer() = default;

int Renderer::threadCount() const
{
    return m_impl->workers.threadCount();
}

void Renderer::render(const Simulation& simulation, const RenderTarget& target)
{
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) {
        return;
    }
    Impl& impl = *m_impl;
    Frame frame;
    frame.width = target.width;
    frame.height = target.height;
    frame.pixelsPerPoint = static_cast<float>(target.pixelsPerPoint);
    frame.originX = target.originPoints.x;
    frame.originY = target.originPoints.y;
    frame.tileColumns = (target.width + kMaxTileColumns - 1) / kMaxTileColumns;
    frame.tileWidth = (target.width + frame.tileColumns - 1) / frame.tileColumns;
    frame.tileRows = (target.height + kTileRows - 1) / kTileRows;
    frame.tileCount
        = static_cast<std::size_t>(frame.tileRows) * static_cast<std::size_t>(frame.tileColumns);

    impl.chunkCount = 0;
    for (std::size_t c = 0; c < simulation.cellCount(); ++c) {
        const ParticlePool& pool = simulation.pool(c);
        if (!pool.sprite() || !(pool.sprite()->maxAlpha() > 0.0f)) {
            continue;
        }
        for (std::size_t begin = 0; begin < pool.size(); begin += kChunkParticles) {
            if (impl.chunkCount == impl.chunks.size()) {
                impl.chunks.emplace_back();
            }
            Chunk& chunk = impl.chunks[impl.chunkCount++];
            chunk.pool = c;
            chunk.begin = begin;
            chunk.end = std::min(pool.size(), begin + kChunkParticles);
        }
    }

    impl.workers.run(
        impl.chunkCount, [&](std::size_t i, int) { prepare(simulation, frame, impl.chunks[i]); });

    const auto blend = simulation.layer().renderMode == RenderMode::Additive
        ? TileCanvas::Blend::Add
        : TileCanvas::Blend::Over;
    impl.workers.run(frame.tileCount, [&](std::size_t t, int worker) {
        const int row = static_cast<int>(t / static_cast<std::size_t>(frame.tileColumns));
        const int column = static_cast<int>(t % static_cast<std::size_t>(frame.tileColumns));
        const int x = column * frame.tileWidth;
        const int y = row * kTileRows;
        TileCanvas& canvas = impl.canvases[static_cast<std::size_t>(worker)];
        canvas.begin(x, y, std::min(frame.tileWidth, frame.width - x),
            std::min(kTileRows, frame.height - y));
        for (std::size_t k = 0; k < impl.chunkCount; ++k) {
            const Chunk& chunk = impl.chunks[k];
            for (std::uint32_t r = chunk.tileStart[t]; r < chunk.tileStart[t + 1]; ++r) {
                canvas.draw(chunk.items[chunk.refs[r]], blend);
            }
        }
        canvas.resolve(target);
    });
}

} // namespace starbloom::particles
