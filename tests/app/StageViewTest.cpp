#include "stage/StageView.h"
#include "particles/FireworksTree.h"
#include "particles/Renderer.h"
#include "particles/Simulation.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace sp = starbloom::particles;

namespace {

std::shared_ptr<const sp::Sprite> whiteDot()
{
    const std::vector<std::uint8_t> pixels(6 * 6 * 4, 255);
    return sp::Sprite::fromRgba8(6, 6, pixels.data());
}

// The frame of `simulation` drawn whole, as the stage would show it over `background`.
QImage wholeFrame(const sp::Simulation& simulation, QSize size, const QColor& background,
    sp::Highlights highlights)
{
    QImage image(size, QImage::Format_RGB32);
    sp::RenderTarget target;
    target.pixels = image.bits();
    target.width = image.width();
    target.height = image.height();
    target.strideBytes = image.bytesPerLine();
    target.order = sp::PixelOrder::Bgra8888;
    target.highlights = highlights;
    target.background = { static_cast<float>(background.redF()),
        static_cast<float>(background.greenF()), static_cast<float>(background.blueF()), 1.0F };
    sp::Renderer(1).render(simulation, target);
    return image;
}

} // namespace

TEST(StageView, FramesDrawnFromTheLastOneShowTheWholePicture)
{
    // Each frame writes and repaints only what holds light now or did before; after many
    // frames and a new background the stage still shows exactly the whole frame.
    sp::EmitterLayer layer = sp::fireworksLayer(whiteDot());
    layer.emitterCells[0].birthRate = 5; // rockets all the time
    sp::Simulation simulation(layer);
    StageView view;
    view.resize(640, 480);
    view.setSimulation(&simulation);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Also after the highlights change: the whole frame is drawn again.
    const std::pair<QColor, sp::Highlights> looks[] = { { Qt::black, sp::Highlights::Soft },
        { QColor(0, 0, 128), sp::Highlights::Soft }, { QColor(0, 0, 128), sp::Highlights::Clip },
        { QColor(0, 100, 0), sp::Highlights::Clip } };
    for (const auto& [background, highlights] : looks) {
        SCOPED_TRACE(background.name().toStdString());
        view.setBackgroundColor(background);
        view.setHighlights(highlights);
        QTest::qWait(900);
        ASSERT_TRUE(view.isAnimating());
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = wholeFrame(simulation, view.size(), background, highlights);
        ASSERT_EQ(shown.size(), expected.size());
        QImage plain(view.size(), QImage::Format_RGB32);
        plain.fill(background);
        EXPECT_NE(expected, plain) << "no sparks on the stage";
        EXPECT_EQ(shown, expected);
    }
}
