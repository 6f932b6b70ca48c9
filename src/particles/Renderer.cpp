#include "particles/Renderer.h"

#include "particles/DeterministicMath.h"
#include "particles/DrawItem.h"
#include "particles/StampCache.h"
#include "particles/TileCanvas.h"
#include "particles/WorkerPool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace starbloom::particles {

namespace {

constexpr int kTileRows = 16;
constexpr int kMaxTileColumns = TileCanvas::kMaxWidth;
constexpr std::size_t kChunkParticles = 4096;
// Frames with fewer particles, or fewer pixels to draw and write, use one thread.
constexpr std::size_t kParallelParticles = 3 * kChunkParticles;
constexpr std::size_t kParallelPixels = 200000;
// Below this drawn size (pixels) a sprite is splatted as a point.
constexpr float kPointSize = 1.5f;
// Up to this drawn size (pixels) a sprite is drawn from a stamp; larger ones are sampled
// from the sprite directly, which keeps stamps small.
constexpr float kMaxStampSize = 64.0f;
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

struct Missing {
    std::size_t item = 0;
    StampCache::Key key;
};

// The draw items of a run of particles of one cell, with an index of the tiles they touch.
// Each chunk is written by one worker at a time: aligned, so that two never share a line.
struct alignas(64) Chunk {
    std::size_t pool = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<DrawItem> items;
    std::vector<Missing> missing; // items whose stamp is not made yet
    std::size_t work = 0; // pixels of the items' bounding boxes
    std::vector<std::uint32_t> tileStart; // refs of tile t: [tileStart[t], tileStart[t + 1])
    std::vector<std::uint32_t> refs;
};

int clampToInt(float v, int lo, int hi)
{
    return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(hi)));
}

// The drawn block of a stamp item at its sub-pixel position: a bilinear shift of the stamp.
void placeStamp(DrawItem& item, const Frame& frame)
{
    const Stamp& stamp = *item.stamp;
    // Stamp pixel i holds the sprite at i + 0.5 - centreX from its centre; target pixel x wants
    // it at x + 0.5 - cx, which lies between stamp pixels x + k and x + k + 1.
    const float tx = static_cast<float>(stamp.centreX) - item.cx;
    const float ty = static_cast<float>(stamp.centreY) - item.cy;
    const float kx = std::floor(tx);
    const float ky = std::floor(ty);
    item.fx = tx - kx;
    item.fy = ty - ky;
    item.stampX = -static_cast<int>(kx) - 1;
    item.stampY = -static_cast<int>(ky) - 1;
    item.x0 = std::clamp(item.stampX, 0, frame.width);
    item.y0 = std::clamp(item.stampY, 0, frame.height);
    item.x1 = std::clamp(item.stampX + stamp.width + 1, 0, frame.width);
    item.y1 = std::clamp(item.stampY + stamp.height + 1, 0, frame.height);
}

// Turns the chunk's particles into draw items; stamps not made yet are listed in
// chunk.missing and placed by placeMissing.
void prepare(
    const Simulation& simulation, const Frame& frame, const StampCache& stamps, Chunk& chunk)
{
    chunk.items.clear();
    chunk.missing.clear();
    const ParticlePool& pool = simulation.pool(chunk.pool);
    const Sprite& sprite = *pool.sprite();
    const ParticlePool::Rates& rates = pool.rates();
    const auto spriteWidth = static_cast<float>(sprite.width());
    const auto spriteHeight = static_cast<float>(sprite.height());
    const float spriteSize = std::max(spriteWidth, spriteHeight);
    const float* texelSum = sprite.texelSum();
    float reach = 0.0f; // image texels from the centre that any level may light
    for (int l = 0; l < sprite.levelCount(); ++l) {
        reach = std::max(reach, sprite.level(l).supportRadius * sprite.level(l).reduction);
    }
    const float minAlpha = kMinAlpha / sprite.maxAlpha();
    const auto width = static_cast<float>(frame.width);
    const auto height = static_cast<float>(frame.height);
    const double ppp = frame.pixelsPerPoint;
    // Neighbouring particles mostly share their scale: the last step found is kept.
    float lastScale = -1.0f;
    int lastStep = 0;
    float lastLight = 1.0f;
    StampCache::Key lastKey;
    const Stamp* lastStamp = nullptr;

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
        const float radius = reach * scale;
        if (!(px + radius > 0.0f && px - radius < width && py + radius > 0.0f
                && py - radius < height)) {
            continue; // off the target, or not finite
        }
        const Color color = pool.colorAt(i, age);
        DrawItem item;
        item.cx = px;
        item.cy = py;
        item.tint[0] = color.r * alpha;
        item.tint[1] = color.g * alpha;
        item.tint[2] = color.b * alpha;
        item.tint[3] = alpha;
        const float drawnSize = spriteSize * scale;
        if (drawnSize < kPointSize) {
            item.kind = DrawItem::Kind::Point;
            const float area = scale * scale;
            for (int c = 0; c < 4; ++c) {
                item.tint[c] *= texelSum[c] * area;
            }
            item.x0 = clampToInt(std::floor(px - 0.5f), 0, frame.width);
            item.y0 = clampToInt(std::floor(py - 0.5f), 0, frame.height);
            item.x1 = clampToInt(std::floor(px - 0.5f) + 2.0f, 0, frame.width);
            item.y1 = clampToInt(std::floor(py - 0.5f) + 2.0f, 0, frame.height);
        } else if (drawnSize <= kMaxStampSize) {
            item.kind = DrawItem::Kind::Stamp;
            if (scale != lastScale) {
                lastScale = scale;
                lastStep = StampCache::scaleStepOf(scale);
                const float ratio = scale / StampCache::scaleOf(lastStep);
                lastLight = ratio * ratio;
            }
            // The stamp is drawn at its step's size; its light is made up to this size's.
            for (float& t : item.tint) {
                t *= lastLight;
            }
            const StampCache::Key key { &sprite, lastStep,
                StampCache::angleStepOf(pool.angleAt(i, age)) };
            // Neighbouring particles mostly share their stamp too.
            if (!(key == lastKey) || lastStamp == nullptr) {
                lastKey = key;
                lastStamp = stamps.find(key);
            }
            item.stamp = lastStamp;
            if (item.stamp == nullptr) {
                chunk.missing.push_back({ chunk.items.size(), key });
                chunk.items.push_back(item);
                continue;
            }
            placeStamp(item, frame);
        } else {
            const float texelsPerPixel = 1.0f / scale;
            const Sprite::Level& level = sprite.levelFor(texelsPerPixel);
            item.level = &level;
            const float step = texelsPerPixel / level.reduction; // at most 1: magnified
            item.sharpness = 1.0f / step;
            item.radius = level.supportRadius / step;
            const float angle = pool.angleAt(i, age);
            item.u0 = static_cast<float>(level.width) * 0.5f - 0.5f;
            item.v0 = static_cast<float>(level.height) * 0.5f - 0.5f;
            if (angle == 0.0f) {
                item.kind = DrawItem::Kind::Upright;
                item.dudx = step;
                item.dvdy = step;
            } else {
                // Counter-clockwise on screen: the inverse rotation maps pixels to texels.
                item.kind = DrawItem::Kind::Rotated;
                double sine = 0.0;
                double cosine = 1.0;
                deterministicSinCos(angle, sine, cosine);
                const float c = static_cast<float>(cosine) * step;
                const float s = static_cast<float>(sine) * step;
                item.dudx = c;
                item.dudy = -s;
                item.dvdx = s;
                item.dvdy = c;
            }
            item.x0 = clampToInt(std::floor(px - item.radius), 0, frame.width);
            item.y0 = clampToInt(std::floor(py - item.radius), 0, frame.height);
            item.x1 = clampToInt(std::ceil(px + item.radius), 0, frame.width);
            item.y1 = clampToInt(std::ceil(py + item.radius), 0, frame.height);
        }
        if (item.x0 < item.x1 && item.y0 < item.y1) {
            chunk.items.push_back(item);
        }
    }
}

// Makes the stamps the chunk is missing (one thread at a time).
void placeMissing(
    const Simulation& simulation, const Frame& frame, StampCache& stamps, Chunk& chunk)
{
    const std::shared_ptr<const Sprite>& sprite = simulation.pool(chunk.pool).sprite();
    for (const Missing& m : chunk.missing) {
        DrawItem& item = chunk.items[m.item];
        item.stamp = stamps.get(m.key, sprite);
        placeStamp(item, frame);
    }
}

// Counting sort of the chunk's items into the tiles they touch, keeping their order.
void sortIntoTiles(const Frame& frame, Chunk& chunk)
{
    if (!chunk.missing.empty()) {
        // Items placed late may lie wholly outside the target.
        std::erase_if(chunk.items,
            [](const DrawItem& item) { return !(item.x0 < item.x1 && item.y0 < item.y1); });
    }
    chunk.work = 0;
    for (const DrawItem& item : chunk.items) {
        chunk.work += static_cast<std::size_t>(item.x1 - item.x0)
            * static_cast<std::size_t>(item.y1 - item.y0);
    }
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

// What the target held after the last render: while it stays the same, only tiles with
// light now or then need writing.
struct Drawn {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t strideBytes = 0;
    PixelOrder order = PixelOrder::Rgba8888;
    double pixelsPerPoint = 0.0;
    Vec2 originPoints;
    Color background;
    Highlights highlights = Highlights::Soft;
    const std::uint8_t* backdrop = nullptr;
    std::ptrdiff_t backdropStrideBytes = 0;

    static Drawn of(const RenderTarget& target)
    {
        return Drawn { target.pixels, target.width, target.height,
            target.strideBytes != 0 ? target.strideBytes
                                    : static_cast<std::ptrdiff_t>(target.width) * 4,
            target.order, target.pixelsPerPoint, target.originPoints, target.background,
            target.highlights, target.backdrop, target.backdropStrideBytes };
    }
    bool operator==(const Drawn& o) const
    {
        return pixels == o.pixels && width == o.width && height == o.height
            && strideBytes == o.strideBytes && order == o.order
            && pixelsPerPoint == o.pixelsPerPoint && originPoints.x == o.originPoints.x
            && originPoints.y == o.originPoints.y && background == o.background
            && highlights == o.highlights && backdrop == o.backdrop
            && backdropStrideBytes == o.backdropStrideBytes;
    }
};

// A worker's canvas, on cache lines of its own.
struct alignas(64) WorkerCanvas {
    TileCanvas canvas;
};

struct Renderer::Impl {
    explicit Impl(int threads)
        : workers(threads)
        , canvases(static_cast<std::size_t>(threads))
    {
    }

    WorkerPool workers;
    std::vector<WorkerCanvas> canvases; // one per worker
    std::vector<Chunk> chunks; // never shrunk, so their buffers are reused
    std::size_t chunkCount = 0;
    bool valid = false; // `drawn` and `lit` describe the target's pixels
    Drawn drawn;
    std::vector<std::uint64_t> lit; // per tile, the segments with light in the last frame
    std::vector<std::uint64_t> written; // per tile, the segments written by the last render
    std::vector<PixelRect> changed;
    // Tiles in the order they are handed out: the busiest first, so that no worker is left
    // with a heavy tile at the end of the frame.
    std::vector<std::uint32_t> tileOrder;
    std::vector<std::size_t> tileWork;
    StampCache stamps;
};

Renderer::Renderer(int threads)
{
    if (threads <= 0) {
        threads = WorkerPool::availableCores();
    }
    m_impl = std::make_unique<Impl>(threads);
}

Renderer::~Renderer() = default;

int Renderer::threadCount() const
{
    return m_impl->workers.threadCount();
}

void Renderer::invalidate()
{
    m_impl->valid = false;
}

const std::vector<PixelRect>& Renderer::changedRects() const
{
    return m_impl->changed;
}

void Renderer::render(const Simulation& simulation, const RenderTarget& target)
{
    Impl& impl = *m_impl;
    impl.changed.clear();
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) {
        return;
    }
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

    const Drawn drawn = Drawn::of(target);
    const bool whole = !target.keepsLastFrame || !impl.valid || !(impl.drawn == drawn);
    impl.drawn = drawn;
    impl.valid = true;
    impl.lit.resize(frame.tileCount);
    if (whole) {
        std::fill(impl.lit.begin(), impl.lit.end(), 0);
    }

    impl.chunkCount = 0;
    std::size_t particles = 0;
    for (std::size_t c = 0; c < simulation.cellCount(); ++c) {
        const ParticlePool& pool = simulation.pool(c);
        if (!pool.sprite() || !(pool.sprite()->maxAlpha() > 0.0f)) {
            continue;
        }
        particles += pool.size();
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

    // Small frames stay on the calling thread: waking workers would cost more than it saves.
    const int all = impl.workers.threadCount();
    const int prepareWorkers = particles < kParallelParticles ? 1 : all;
    // Chunks whose stamps are all made are sorted into tiles at once; the others once the
    // missing stamps are made (one thread), which is rare after the first frames.
    impl.workers.run(
        impl.chunkCount,
        [&](std::size_t i, int) {
            Chunk& chunk = impl.chunks[i];
            prepare(simulation, frame, impl.stamps, chunk);
            if (chunk.missing.empty()) {
                sortIntoTiles(frame, chunk);
            }
        },
        prepareWorkers);
    for (std::size_t k = 0; k < impl.chunkCount; ++k) {
        Chunk& chunk = impl.chunks[k];
        if (!chunk.missing.empty()) {
            placeMissing(simulation, frame, impl.stamps, chunk);
            sortIntoTiles(frame, chunk);
        }
    }
    std::size_t work = whole
        ? static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) / 4
        : 0;
    for (std::size_t k = 0; k < impl.chunkCount; ++k) {
        work += impl.chunks[k].work;
    }

    const auto blend = simulation.layer().renderMode == RenderMode::Additive
        ? TileCanvas::Blend::Add
        : TileCanvas::Blend::Over;
    std::vector<std::uint64_t>& lit = impl.lit;
    std::vector<std::uint64_t>& written = impl.written;
    written.assign(frame.tileCount, 0);
    const int tileWorkers = work < kParallelPixels ? 1 : all;
    std::vector<std::uint32_t>& order = impl.tileOrder;
    order.resize(frame.tileCount);
    for (std::size_t t = 0; t < frame.tileCount; ++t) {
        order[t] = static_cast<std::uint32_t>(t);
    }
    if (tileWorkers > 1) {
        // Items drawn into each tile, a measure of its work; ties keep the row order.
        std::vector<std::size_t>& tileWork = impl.tileWork;
        tileWork.assign(frame.tileCount, 0);
        for (std::size_t k = 0; k < impl.chunkCount; ++k) {
            const std::vector<std::uint32_t>& start = impl.chunks[k].tileStart;
            for (std::size_t t = 0; t < frame.tileCount; ++t) {
                tileWork[t] += start[t + 1] - start[t];
            }
        }
        std::stable_sort(order.begin(), order.end(),
            [&tileWork](std::uint32_t a, std::uint32_t b) { return tileWork[a] > tileWork[b]; });
    }
    impl.workers.run(
        frame.tileCount,
        [&](std::size_t task, int worker) {
            const std::size_t t = order[task];
            bool hasItems = false;
            for (std::size_t k = 0; k < impl.chunkCount && !hasItems; ++k) {
                hasItems = impl.chunks[k].tileStart[t] != impl.chunks[k].tileStart[t + 1];
            }
            if (!whole && !hasItems && lit[t] == 0) {
                return; // dark now and in the last frame: the target already shows it
            }
            const int row = static_cast<int>(t / static_cast<std::size_t>(frame.tileColumns));
            const int column = static_cast<int>(t % static_cast<std::size_t>(frame.tileColumns));
            const int x = column * frame.tileWidth;
            const int y = row * kTileRows;
            TileCanvas& canvas = impl.canvases[static_cast<std::size_t>(worker)].canvas;
            canvas.begin(x, y, std::min(frame.tileWidth, frame.width - x),
                std::min(kTileRows, frame.height - y));
            for (std::size_t k = 0; k < impl.chunkCount; ++k) {
                const Chunk& chunk = impl.chunks[k];
                for (std::uint32_t r = chunk.tileStart[t]; r < chunk.tileStart[t + 1]; ++r) {
                    canvas.draw(chunk.items[chunk.refs[r]], blend);
                }
            }
            const std::uint64_t now = canvas.resolve(target, lit[t], whole);
            written[t] = whole ? ~std::uint64_t { 0 } : (now | lit[t]);
            lit[t] = now;
        },
        tileWorkers);

    impl.stamps.endFrame();

    // The written parts, as runs of segments per tile.
    constexpr int kSegment = 1 << TileCanvas::kSegmentShift;
    for (std::size_t t = 0; t < frame.tileCount; ++t) {
        std::uint64_t mask = written[t];
        const int x
            = static_cast<int>(t % static_cast<std::size_t>(frame.tileColumns)) * frame.tileWidth;
        const int y = static_cast<int>(t / static_cast<std::size_t>(frame.tileColumns)) * kTileRows;
        const int w = std::min(frame.tileWidth, frame.width - x);
        const int h = std::min(kTileRows, frame.height - y);
        while (mask != 0) {
            const int from = std::countr_zero(mask);
            const std::uint64_t rest = ~(mask >> from);
            const int run = rest == 0 ? 64 - from : std::countr_zero(rest);
            const int left = from * kSegment;
            if (left >= w) {
                break;
            }
            const int right = std::min(w, (from + run) * kSegment);
            impl.changed.push_back(PixelRect { x + left, y, right - left, h });
            mask = from + run >= 64 ? 0 : mask & (~std::uint64_t { 0 } << (from + run));
        }
    }
}

} // namespace starbloom::particles
