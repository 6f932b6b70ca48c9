#include "particles/Renderer.h"

#include "FireworksTree.h"
#include "TestScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace starbloom::particles {
namespace {

struct Image {
    Image(int w, int h, double ppp = 1.0, PixelOrder order = PixelOrder::Rgba8888)
        : pixels(static_cast<std::size_t>(w * h * 4), 0)
    {
        target.pixels = pixels.data();
        target.width = w;
        target.height = h;
        target.strideBytes = w * 4;
        target.order = order;
        target.pixelsPerPoint = ppp;
        // Light summed and cut at full intensity, so that values are exact; the soft
        // shoulder has tests of its own.
        target.highlights = Highlights::Clip;
    }
    const std::uint8_t* at(int x, int y) const
    {
        return pixels.data() + static_cast<std::size_t>((y * target.width + x) * 4);
    }
    // Centroid of the red channel, in continuous pixel coordinates (y down).
    Vec2 centroid() const
    {
        double sum = 0;
        double sx = 0;
        double sy = 0;
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                const double v = at(x, y)[0];
                sum += v;
                sx += v * (x + 0.5);
                sy += v * (y + 0.5);
            }
        }
        return sum > 0 ? Vec2 { sx / sum, sy / sum } : Vec2 { -1, -1 };
    }
    double redSum() const
    {
        double sum = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            sum += pixels[i];
        }
        return sum;
    }

    std::vector<std::uint8_t> pixels;
    RenderTarget target;
};

Simulation stillParticles(Vec2 position, std::shared_ptr<const Sprite> sprite, Color color,
    int count = 1, RenderMode mode = RenderMode::Additive)
{
    Simulation simulation(testing::stillLayer(position, std::move(sprite), color, mode));
    testing::burst(simulation, count);
    return simulation;
}

TEST(Renderer, ParticleLandsAtItsPixelWithYFlipped)
{
    struct Case {
        double pixelsPerPoint;
        Vec2 origin;
        Vec2 expected; // continuous pixel coordinates, y down, in a 32 x 16 point image
    };
    const Case cases[] = {
        { 1.0, { 0, 0 }, { 10.5, 16 - 5.5 } },
        { 2.0, { 0, 0 }, { 21, 32 - 11 } },
        { 1.0, { 4, 2 }, { 6.5, 16 - 3.5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsPerPoint);
        Simulation simulation
            = stillParticles({ 10.5, 5.5 }, testing::whiteSprite(4, 4), Color { 1, 1, 1, 1 });
        const auto ppp = static_cast<int>(c.pixelsPerPoint);
        Image image(32 * ppp, 16 * ppp, c.pixelsPerPoint);
        image.target.originPoints = c.origin;
        Renderer(1).render(simulation, image.target);
        const Vec2 centroid = image.centroid();
        EXPECT_NEAR(centroid.x, c.expected.x, 0.05);
        EXPECT_NEAR(centroid.y, c.expected.y, 0.05);
        // The sprite covers 4 x 4 points: fully lit at its centre, dark beyond it.
        const int cx = static_cast<int>(c.expected.x);
        const int cy = static_cast<int>(c.expected.y);
        EXPECT_EQ(image.at(cx, cy)[0], 255);
        EXPECT_EQ(image.at(cx + 3 * ppp, cy)[0], 0);
        EXPECT_EQ(image.at(cx, cy - 3 * ppp)[0], 0);
    }
}

TEST(Renderer, BackgroundFillsUndrawnPixelsInEitherByteOrder)
{
    for (const PixelOrder order : { PixelOrder::Rgba8888, PixelOrder::Bgra8888 }) {
        Simulation simulation
            = stillParticles({ 4, 4 }, testing::whiteSprite(2, 2), Color { 1, 1, 1, 1 });
        // Rows padded by 8 bytes that must stay untouched.
        const int w = 40;
        const int h = 20;
        const int stride = w * 4 + 8;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride * h), 7);
        RenderTarget target;
        target.pixels = pixels.data();
        target.width = w;
        target.height = h;
        target.strideBytes = stride;
        target.order = order;
        target.background = Color { 0.2f, 0.4f, 0.6f, 1 };
        target.highlights = Highlights::Clip; // the lit pixel at exactly full intensity
        Renderer(2).render(simulation, target);
        const std::uint8_t* far = pixels.data() + 5 * stride + 30 * 4;
        const bool bgra = order == PixelOrder::Bgra8888;
        EXPECT_EQ(far[0], bgra ? 153 : 51);
        EXPECT_EQ(far[1], 102);
        EXPECT_EQ(far[2], bgra ? 51 : 153);
        EXPECT_EQ(far[3], 255);
        // The particle near the bottom-left corner is drawn on top of it, opaque.
        const std::uint8_t* lit = pixels.data() + (h - 4) * stride + 3 * 4;
        EXPECT_EQ(lit[0], 255);
        EXPECT_EQ(lit[3], 255);
        for (int y = 0; y < h; ++y) {
            for (int pad = 0; pad < 8; ++pad) {
                ASSERT_EQ(pixels[static_cast<std::size_t>(y * stride + w * 4 + pad)], 7);
            }
        }
    }
}

TEST(Renderer, NewBackgroundRepaintsTheWholeStage)
{
    // Each change keeps some channels and changes others: the undrawn stage must follow on
    // every channel, also where no particle ever was.
    const Color backgrounds[] = {
        { 0, 0, 0, 1 },
        { 0, 0, 0.5f, 1 }, // navy: red and green kept
        { 0, 0.4f, 0, 1 }, // dark green: red kept
        { 0, 0.4f, 0.4f, 1 }, // teal: red and green kept
        { 0.6f, 0.4f, 0.4f, 1 }, // only red changes
        { 0.6f, 0.4f, 0.4f, 1 }, // no change
        { 0, 0, 0, 1 },
    };
    Simulation simulation
        = stillParticles({ 4, 4 }, testing::whiteSprite(2, 2), Color { 1, 1, 1, 1 });
    for (const int threads : { 1, 3 }) {
        Renderer renderer(threads);
        Image image(300, 40);
        image.target.keepsLastFrame = true;
        for (const Color& background : backgrounds) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, background " << background.r
                                              << ' ' << background.g << ' ' << background.b);
            image.target.background = background;
            renderer.render(simulation, image.target);
            const std::uint8_t expected[3]
                = { static_cast<std::uint8_t>(std::lround(background.r * 255)),
                      static_cast<std::uint8_t>(std::lround(background.g * 255)),
                      static_cast<std::uint8_t>(std::lround(background.b * 255)) };
            for (const auto& [x, y] : { std::pair { 299, 0 }, std::pair { 150, 20 },
                     std::pair { 20, 39 }, std::pair { 299, 39 } }) {
                for (int k = 0; k < 3; ++k) {
                    ASSERT_EQ(image.at(x, y)[k], expected[k])
                        << "pixel " << x << ',' << y << " channel " << k;
                }
            }
        }
    }
}

TEST(Renderer, BlendsByRenderMode)
{
    struct Case {
        const char* what;
        RenderMode mode;
        int count;
        Color color;
        Color background;
        std::uint8_t expected[3];
    };
    const Case cases[] = {
        { "one additive", RenderMode::Additive, 1, { 0.25f, 0.5f, 0, 1 }, { 0, 0, 0, 1 },
            { 64, 128, 0 } },
        { "two add up", RenderMode::Additive, 2, { 0.25f, 0.5f, 0, 1 }, { 0, 0, 0, 1 },
            { 128, 255, 0 } },
        { "sum saturates", RenderMode::Additive, 5, { 0.25f, 0.5f, 0, 1 }, { 0, 0, 0, 1 },
            { 255, 255, 0 } },
        { "half alpha over background", RenderMode::Additive, 1, { 1, 0, 0, 0.5f }, { 0, 0, 1, 1 },
            { 128, 0, 128 } },
        { "over keeps the top one", RenderMode::Unordered, 2, { 0.25f, 0.5f, 0, 1 }, { 0, 0, 0, 1 },
            { 64, 128, 0 } },
        { "over, half alpha twice", RenderMode::OldestFirst, 2, { 1, 0, 0, 0.5f }, { 0, 0, 1, 1 },
            { 191, 0, 64 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Simulation simulation
            = stillParticles({ 8, 8 }, testing::whiteSprite(6, 6), c.color, c.count, c.mode);
        Image image(16, 16);
        image.target.background = c.background;
        Renderer(1).render(simulation, image.target);
        const std::uint8_t* centre = image.at(8, 8);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(centre[k], c.expected[k], 1) << "channel " << k;
        }
    }
}

TEST(Renderer, RotatesCounterClockwise)
{
    // Only the right half of the sprite is lit; a quarter turn puts it on top.
    std::vector<std::uint8_t> rgba(8 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) {
            for (int k = 0; k < 4; ++k) {
                rgba[static_cast<std::size_t>((y * 8 + x) * 4 + k)] = 255;
            }
        }
    }
    EmitterLayer layer = testing::stillLayer(
        { 16, 16 }, Sprite::fromRgba8(8, 8, rgba.data()), Color { 1, 1, 1, 1 });
    layer.emitterCells[0].spin = std::numbers::pi / 2;
    Simulation simulation(layer);
    testing::burst(simulation, 1);
    simulation.step(1.0 - testing::kBurstStep);
    Image image(32, 32);
    Renderer(1).render(simulation, image.target);
    const Vec2 centroid = image.centroid();
    EXPECT_NEAR(centroid.x, 16, 0.1);
    EXPECT_NEAR(centroid.y, 16 - 2, 0.2);
}

TEST(Renderer, TinyParticlesKeepTheirTotalLight)
{
    EmitterLayer layer
        = testing::stillLayer({ 10.75, 5.25 }, testing::whiteSprite(4, 4), Color { 1, 1, 1, 1 });
    layer.emitterCells[0].scale = 0.25; // one pixel: drawn as a point
    Simulation simulation(layer);
    testing::burst(simulation, 1);
    Image image(32, 16);
    Renderer(1).render(simulation, image.target);
    EXPECT_NEAR(image.redSum(), 255, 3);
    const Vec2 centroid = image.centroid();
    EXPECT_NEAR(centroid.x, 10.75, 0.05);
    EXPECT_NEAR(centroid.y, 16 - 5.25, 0.05);
}

struct Light {
    double total = 0; // levels of the red channel, summed
    int brightest = 0;
};

// Light of `count` coincident sparks of `sizePixels` drawn at `position`, turned by `angle`;
// `level` scales their colour.
Light sparkLight(Vec2 position, double sizePixels, double angle, int count, float level)
{
    const auto sprite = testing::sparkSprite();
    EmitterLayer layer = testing::stillLayer(position, sprite, Color { level, level, level, 1 });
    layer.emitterCells[0].scale = static_cast<float>(sizePixels / sprite->width());
    layer.emitterCells[0].spin = static_cast<float>(angle);
    Simulation simulation(layer);
    testing::burst(simulation, count);
    simulation.step(1.0 - testing::kBurstStep);
    Image image(64, 64);
    Renderer(1).render(simulation, image.target);
    Light light;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        light.total += image.pixels[i];
        light.brightest = std::max<int>(light.brightest, image.pixels[i]);
    }
    return light;
}

TEST(Renderer, SparksKeepTheirLightAtEverySizeAndPosition)
{
    // No twinkle: a spark moving across the pixel grid, or turning, neither gains nor loses
    // light. The colour is set so that the brightest pixel stays just below saturation,
    // which keeps rounding to 8 bits (and the faint fringe lost to it) small.
    const double sizes[]
        = { 1.0, 1.3, 1.6, 2.0, 2.5, 3.0, 3.7, 4.5, 5.0, 6.4, 8.0, 9.6, 12.0, 16.0, 20.0, 24.0 };
    const double angles[] = { 0.0, 0.1, 0.3, 0.45, std::numbers::pi / 4, 1.0 };
    const auto sprite = testing::sparkSprite();
    for (const double size : sizes) {
        // Light of one full-white spark at this size.
        const double one
            = 255.0 * sprite->texelSum()[0] * (size / sprite->width()) * (size / sprite->width());
        const Light probe = sparkLight({ 32.5, 32.5 }, size, 0.0, 1, 1.0f);
        const double wanted = one * 180.0 / probe.brightest;
        const int count = std::max(1, static_cast<int>(std::ceil(wanted / one)));
        const auto level = static_cast<float>(std::min(1.0, wanted / (one * count)));
        const double expected = one * count * level;
        for (const double angle : angles) {
            SCOPED_TRACE(::testing::Message() << "size " << size << " angle " << angle);
            double lowest = 1e9;
            double highest = 0;
            for (int i = 0; i < 8; ++i) {
                for (int j = 0; j < 8; ++j) {
                    const Vec2 at { 32 + i / 8.0, 32 + j / 8.0 + i / 64.0 };
                    const Light light = sparkLight(at, size, angle, count, level);
                    ASSERT_LT(light.brightest, 255);
                    lowest = std::min(lowest, light.total);
                    highest = std::max(highest, light.total);
                }
            }
            EXPECT_GT(lowest, expected * 0.97);
            EXPECT_LT(highest, expected * 1.03);
        }
    }
}

TEST(Renderer, OneAndManyThreadsDrawTheSameImage)
{
    Simulation simulation(testing::stressLayer(testing::sparkSprite()));
    testing::run(simulation, 3.0);
    ASSERT_GT(simulation.liveCount(), 2000u);
    Image single(testing::kStageWidth, testing::kStageHeight);
    Image many(testing::kStageWidth, testing::kStageHeight);
    Renderer(1).render(simulation, single.target);
    Renderer renderer(7);
    renderer.render(simulation, many.target);
    renderer.render(simulation, many.target); // reused buffers give the same frame
    EXPECT_GT(single.redSum(), 100000);
    EXPECT_EQ(single.pixels, many.pixels);
}

TEST(Renderer, SoftHighlightsRollBrightLightOffAndKeepItsHue)
{
    struct Case {
        const char* what;
        int count;
        Color color;
        Color background;
        std::uint8_t expected[3];
    };
    const Case cases[] = {
        { "below the knee as it was", 1, { 0.25f, 0.5f, 0, 1 }, { 0, 0, 0, 1 }, { 64, 128, 0 } },
        // Cut flat this is (255, 255, 0): yellow from a green-yellow light.
        { "five overlapping", 5, { 0.25f, 0.5f, 0, 1 }, { 0, 0, 0, 1 }, { 161, 254, 67 } },
        // Cut flat this is (255, 191, 153), a pale salmon.
        { "red on navy stays red", 3, { 1, 0.25f, 0.2f, 1 }, { 0, 0, 0.5f, 1 }, { 254, 134, 126 } },
        { "half alpha over background", 1, { 1, 0, 0, 0.5f }, { 0, 0, 1, 1 }, { 128, 0, 128 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Simulation simulation
            = stillParticles({ 8, 8 }, testing::whiteSprite(6, 6), c.color, c.count);
        Image image(16, 16);
        image.target.background = c.background;
        image.target.highlights = Highlights::Soft;
        Renderer(1).render(simulation, image.target);
        const std::uint8_t* centre = image.at(8, 8);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(centre[k], c.expected[k], 1) << "channel " << k;
        }
    }
}

TEST(Renderer, SoftHighlightsLeaveDimLightAndTheBackgroundToTheBit)
{
    // A busy frame over a coloured stage: wherever the light stays below the knee, and
    // wherever there is none, the soft frame is the clipped one exactly.
    Simulation simulation(testing::fireworksLayer(testing::sparkSprite()));
    testing::run(simulation, 4.0);
    Image clipped(testing::kStageWidth, testing::kStageHeight);
    Image soft(testing::kStageWidth, testing::kStageHeight);
    const Color navy { 0.1f, 0.15f, 0.4f, 1 };
    clipped.target.background = navy;
    soft.target.background = navy;
    soft.target.highlights = Highlights::Soft;
    Renderer(2).render(simulation, clipped.target);
    Renderer(2).render(simulation, soft.target);
    const int knee = static_cast<int>(kHighlightKnee * 255.0f);
    int dim = 0;
    int bright = 0;
    int rolledOff = 0;
    for (int y = 0; y < testing::kStageHeight; ++y) {
        for (int x = 0; x < testing::kStageWidth; ++x) {
            const std::uint8_t* a = clipped.at(x, y);
            const std::uint8_t* b = soft.at(x, y);
            if (std::max({ a[0], a[1], a[2] }) < knee) {
                ++dim;
                ASSERT_TRUE(std::equal(a, a + 4, b)) << x << ", " << y;
            } else {
                ++bright;
                rolledOff += std::equal(a, a + 4, b) ? 0 : 1;
            }
        }
    }
    EXPECT_GT(dim, 1000);
    EXPECT_GT(bright, 100);
    EXPECT_GT(rolledOff, bright / 2);
}

TEST(SoftHighlight, IsTheIdentityUpToTheKneeAndRisesSmoothlyTowardsWhite)
{
    for (const float m : { 0.0f, 0.3f, kHighlightKnee }) {
        float rgb[3] = { m, m * 0.5f, 0.0f };
        EXPECT_FALSE(softHighlight(rgb));
        EXPECT_EQ(rgb[0], m);
        EXPECT_EQ(rgb[1], m * 0.5f);
    }
    // No crease at the knee: just above it the light is nearly unchanged.
    float nearKnee[3] = { kHighlightKnee + 1e-3f, 0.1f, 0.2f };
    EXPECT_TRUE(softHighlight(nearKnee));
    EXPECT_NEAR(nearKnee[0], kHighlightKnee + 1e-3f, 1e-5f);

    // A saturated orange, brighter and brighter: every channel rises, the peak never passes
    // full intensity, and the hue holds until the light is several times full intensity.
    float last[3] = { 0, 0, 0 };
    for (float m = 0.72f; m < 5000.0f; m *= 1.1f) {
        SCOPED_TRACE(m);
        float rgb[3] = { m, m * 0.5f, m * 0.1f };
        softHighlight(rgb);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(rgb[c], last[c]);
            EXPECT_LE(rgb[c], 1.0f);
            last[c] = rgb[c];
        }
        if (m < 1.5f) {
            EXPECT_NEAR(rgb[1] / rgb[0], 0.5f, 0.05f);
        }
        if (m < 4.0f) {
            EXPECT_LT(rgb[2], 0.7f); // far from white yet
        }
    }
    EXPECT_GT(last[2], 0.99f); // and at last white
    float huge[3] = { std::numeric_limits<float>::infinity(), 0, 0 };
    EXPECT_TRUE(softHighlight(huge));
    EXPECT_EQ(huge[1], 1.0f);
}

// FNV-1a of the rendered bytes.
std::uint64_t hashPixels(const std::vector<std::uint8_t>& pixels)
{
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const std::uint8_t byte : pixels) {
        hash = (hash ^ byte) * 0x100000001B3ULL;
    }
    return hash;
}

TEST(Renderer, FixedSeedAndStepsGiveTheGoldenFrame)
{
    // The frame of the starting display after 4 s from the layer's default seed, with light
    // cut at full intensity and with soft highlights, on any number of threads and also drawn
    // on from the frame before (changed blocks only). A deliberate change of the simulation's
    // random streams, of its stepping, of how sprites are drawn or of the highlight curve
    // changes these values: update them once, on purpose.
    struct Golden {
        Highlights highlights;
        std::uint64_t hash;
    };
    const Golden goldens[] = {
        { Highlights::Clip, 0xAD8C7028448E2C88ULL },
        { Highlights::Soft, 0xEB60778CEE8DBBAEULL },
    };
    Simulation simulation(testing::fireworksLayer(testing::sparkSprite()));
    testing::run(simulation, 4.0 - 1.0 / 60.0);
    for (const Golden& golden : goldens) {
        for (const int threads : { 1, 3, 8 }) {
            SCOPED_TRACE(threads);
            SCOPED_TRACE(golden.highlights == Highlights::Soft ? "soft" : "clip");
            Simulation copy = simulation;
            Renderer renderer(threads);
            Image image(testing::kStageWidth, testing::kStageHeight);
            image.target.highlights = golden.highlights;
            image.target.keepsLastFrame = true;
            renderer.render(copy, image.target);
            copy.step(1.0 / 60.0);
            renderer.render(copy, image.target);
            EXPECT_GT(image.redSum(), 10000);
            EXPECT_EQ(hashPixels(image.pixels), golden.hash)
                << std::hex << "0x" << hashPixels(image.pixels);
            // The same frame drawn whole.
            Image whole(testing::kStageWidth, testing::kStageHeight);
            whole.target.highlights = golden.highlights;
            Renderer(threads).render(copy, whole.target);
            EXPECT_EQ(whole.pixels, image.pixels);
        }
    }
}

// A backdrop with colour, a translucent band and a transparent corner, premultiplied RGBA.
std::vector<std::uint8_t> testBackdrop(int w, int h)
{
    std::vector<std::uint8_t> bd(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = bd.data() + static_cast<std::size_t>((y * w + x) * 4);
            const int a = x >= w - 20 ? 0 : (y < h / 4 ? 128 : 255);
            p[0] = static_cast<std::uint8_t>((x * 3 % 200) * a / 255);
            p[1] = static_cast<std::uint8_t>((y * 5 % 180) * a / 255);
            p[2] = static_cast<std::uint8_t>(60 * a / 255);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    return bd;
}

TEST(Renderer, BackdropLiesUnderTheLightAndTheBackgroundShowsWhereItIsClear)
{
    const int w = 300;
    const int h = 40;
    const std::vector<std::uint8_t> backdrop = testBackdrop(w, h);
    const Color background { 0.2f, 0.4f, 0.6f, 1 };
    for (const PixelOrder order : { PixelOrder::Rgba8888, PixelOrder::Bgra8888 }) {
        for (const Highlights highlights : { Highlights::Clip, Highlights::Soft }) {
            SCOPED_TRACE(::testing::Message() << "bgra " << (order == PixelOrder::Bgra8888)
                                              << " soft " << (highlights == Highlights::Soft));
            Simulation simulation
                = stillParticles({ 100.5, 20.5 }, testing::whiteSprite(4, 4), Color { 1, 1, 1, 1 });
            Image plain(w, h, 1.0, order);
            plain.target.background = background;
            plain.target.highlights = highlights;
            Image image(w, h, 1.0, order);
            image.target.background = background;
            image.target.highlights = highlights;
            image.target.backdrop = backdrop.data();
            Renderer renderer(3);
            renderer.render(simulation, image.target);
            Renderer(3).render(simulation, plain.target);
            const bool bgra = order == PixelOrder::Bgra8888;
            int lit = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* b
                        = backdrop.data() + static_cast<std::size_t>((y * w + x) * 4);
                    const float bg[3] = { background.r, background.g, background.b };
                    const std::uint8_t* out = image.at(x, y);
                    // Light the plain stage shows clearly (a faint edge may round away).
                    const int light = plain.at(x, y)[1] - plain.at(0, 0)[1];
                    const bool isLit = light >= 2;
                    for (int k = 0; k < 3; ++k) {
                        const float base = b[k] / 255.0f + bg[k] * (1.0f - b[3] / 255.0f);
                        const int expected = static_cast<int>(std::lround(base * 255.0f));
                        const int got = out[bgra ? 2 - k : k];
                        if (isLit) {
                            ASSERT_GT(got, expected) << x << ',' << y << " channel " << k;
                        } else if (light == 0) {
                            ASSERT_NEAR(got, expected, 1) << x << ',' << y << " channel " << k;
                        } else {
                            ASSERT_GE(got, expected - 1) << x << ',' << y << " channel " << k;
                        }
                    }
                    ASSERT_EQ(out[3], 255);
                    lit += isLit ? 1 : 0;
                }
            }
            EXPECT_GT(lit, 4);
            // Drawn on from the last frame: the same pixels as a whole frame.
            image.target.keepsLastFrame = true;
            const std::vector<std::uint8_t> whole = image.pixels;
            simulation.step(0.1);
            renderer.render(simulation, image.target);
            Image fresh(w, h, 1.0, order);
            fresh.target.background = background;
            fresh.target.highlights = highlights;
            fresh.target.backdrop = backdrop.data();
            Renderer(1).render(simulation, fresh.target);
            EXPECT_EQ(image.pixels, fresh.pixels);
            // Taking the backdrop away repaints the whole stage.
            image.target.backdrop = nullptr;
            renderer.render(simulation, image.target);
            EXPECT_EQ(image.at(w - 1, h - 1)[bgra ? 2 : 0], plain.at(w - 1, h - 1)[bgra ? 2 : 0]);
            EXPECT_EQ(image.at(10, 30)[1], plain.at(10, 30)[1]);
        }
    }
}

TEST(Renderer, OnlyTargetsThatKeepTheirFrameAreDrawnInPart)
{
    // A caller that changes the pixels between frames (and does not say it keeps them) gets
    // whole frames; one that keeps them gets only the changed blocks written.
    Simulation simulation
        = stillParticles({ 10, 10 }, testing::whiteSprite(4, 4), Color { 1, 1, 1, 1 });
    Image first(200, 100);
    Renderer(1).render(simulation, first.target);
    for (const bool keeps : { false, true }) {
        SCOPED_TRACE(keeps);
        Renderer renderer(1);
        Image image(200, 100);
        image.target.keepsLastFrame = keeps;
        renderer.render(simulation, image.target);
        std::fill(image.pixels.begin(), image.pixels.end(), std::uint8_t { 9 });
        renderer.render(simulation, image.target);
        if (keeps) {
            EXPECT_EQ(image.at(150, 80)[0], 9) << "a dark block is left as it was";
            EXPECT_EQ(image.at(10, 90)[0], 255) << "the lit block is written";
        } else {
            EXPECT_EQ(image.pixels, first.pixels);
        }
    }
}

TEST(Renderer, WideTargetsJoinTheirTilesSeamlessly)
{
    // Wider than one tile: the particle straddles the seam between two tile columns.
    Simulation simulation
        = stillParticles({ 1024, 4 }, testing::whiteSprite(4, 4), Color { 1, 1, 1, 1 });
    Image image(2048, 8); // two tile columns of 1024
    Renderer(3).render(simulation, image.target);
    for (int x = 1022; x < 1026; ++x) {
        EXPECT_EQ(image.at(x, 3)[0], 255) << x;
    }
    EXPECT_EQ(image.at(1020, 3)[0], 0);
    EXPECT_EQ(image.at(1027, 3)[0], 0);
    EXPECT_NEAR(image.centroid().x, 1024, 0.01);
}

TEST(Renderer, LeavesEmptyTargetsAlone)
{
    Simulation simulation
        = stillParticles({ 4, 4 }, testing::whiteSprite(2, 2), Color { 1, 1, 1, 1 });
    RenderTarget target; // no pixels
    target.width = 10;
    target.height = 10;
    Renderer(1).render(simulation, target);
    std::uint8_t pixel[4] = { 1, 2, 3, 4 };
    target.pixels = pixel;
    target.width = 0;
    Renderer(1).render(simulation, target);
    EXPECT_EQ(pixel[0], 1);
}

} // namespace
} // namespace starbloom::particles
