/*
 * Renders small painted views off screen and checks single pixels, image sizes and the handling of
 * dropped files. A gradient view makes its image in renderGradient and paints that image
 * afterwards, so a test sizes the view, calls renderGradient, and then reads either the image or a
 * grab of the view. The drop tests work with real files in a temporary folder and gather the paths
 * that the view signals.
 */
#include "ui/AmberToRedGradient.h"
#include "ui/DarkOliveBackground.h"
#include "ui/DisplayView.h"
#include "ui/DropView.h"
#include "ui/GreyEdgesGradient.h"
#include "ui/GreyToBlackGradient.h"
#include "ui/LightPanel.h"
#include "ui/LimeToOliveGradient.h"
#include "ui/OrangeToYellowGradient.h"
#include "ui/PaleBlueGradient.h"

#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// ARGB32 is not premultiplied, so the channels of a pixel can be compared with plain colour
// values.
QImage rendered(QWidget& view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Within one step of rounding per channel, or `tolerance` where a steep gradient changes
// within the pixel.
void expectColour(QRgb pixel, int red, int green, int blue, const char* where, int tolerance = 1)
{
    EXPECT_NEAR(qRed(pixel), red, tolerance) << where;
    EXPECT_NEAR(qGreen(pixel), green, tolerance) << where;
    EXPECT_NEAR(qBlue(pixel), blue, tolerance) << where;
}

} // namespace

TEST(GradientViews, DarkBandIsBlackAcrossTheMiddleAndGreyAtTheEdges)
{
    GreyEdgesGradient view;
    view.resize(300, 200);
    view.renderGradient();
    ASSERT_EQ(view.gradientImage().size(), QSize(300, 200));
    const QImage image = rendered(view);
    // Both ends and the middle of a row: the colour may depend on the height only.
    for (int x : { 0, 150, 299 }) {
        expectColour(image.pixel(x, 100), 0, 0, 0, "middle line");
        expectColour(image.pixel(x, 0), 47, 47, 47, "top edge");
        expectColour(image.pixel(x, 199), 47, 47, 47, "bottom edge");
    }
}

TEST(GradientViews, OrangeBandCoversOnlyItsLeft230Points)
{
    // The view lies on a blue parent, and it is the parent that gets grabbed, so whatever the view
    // leaves unpainted shows as blue.
    QWidget under;
    under.setAutoFillBackground(true);
    QPalette p = under.palette();
    p.setColor(QPalette::Window, Qt::blue);
    under.setPalette(p);
    under.resize(500, 40);
    auto* view = new OrangeToYellowGradient(&under);
    view->resize(500, 40);
    view->renderGradient();
    // The image is 230 wide although the view is 500.
    EXPECT_EQ(view->gradientImage().size(), QSize(230, 40));
    const QImage image = rendered(under);
    expectColour(image.pixel(0, 20), 255, 173, 0, "left edge");
    expectColour(image.pixel(228, 20), 255, 254, 0, "right end of the band");
    expectColour(image.pixel(231, 20), 0, 0, 255, "past the band");
    expectColour(image.pixel(499, 20), 0, 0, 255, "right edge");
}

TEST(GradientViews, TextPositionReadsTheLeadingNumber)
{
    LimeToOliveGradient view;
    view.resize(20, 100);
    view.renderGradient();
    ASSERT_EQ(view.stopRecords().size(), 2);
    EXPECT_EQ(view.stopRecords().first().value(QStringLiteral("position")), QStringLiteral("0.0f"));
    // "0.0f" is position 0: the first colour sits exactly at the top edge.
    expectColour(view.gradientImage().pixel(10, 0), 181, 254, 1, "top edge");
    expectColour(view.gradientImage().pixel(10, 99), 105, 144, 1, "bottom edge");

    // A stop text that is no number reads as 0.
    QList<GradientView::StopRecord> stops = view.stopRecords();
    stops[1][QStringLiteral("red")] = QStringLiteral("bright");
    // The list is a copy, so the edited stop has no effect on the view until it is set here.
    view.setStopRecords(stops);
    // At 270 degrees the gradient runs downwards, so the last row shows the second stop. Only its
    // red falls to 0; green and blue keep their 144 and 1.
    expectColour(view.createGradientImage(QSizeF(4, 100), 270).pixel(2, 99), 0, 144, 1,
        "bottom edge with red 0");
}

TEST(GradientViews, SixtyDegreesRunsFromLightLowerLeftToDarkUpperRight)
{
    AmberToRedGradient view;
    view.resize(200, 200);
    view.renderGradient();
    const QImage& image = view.gradientImage();
    expectColour(image.pixel(0, 199), 195, 148, 56, "lower left");
    expectColour(image.pixel(199, 0), 123, 21, 4, "upper right");
    // Along the perpendicular of the 60-degree line the colour does not change.
    const QRgb a = image.pixel(100, 100);
    // With y upwards the gradient runs along (cos 60, sin 60) = (0.5, 0.87). A step of 50 at right
    // angles to it is about (43, 25) in image coordinates, where y points down.
    const QRgb b = image.pixel(100 + 43, 100 + 25);
    expectColour(a, qRed(b), qGreen(b), qBlue(b), "perpendicular");
}

TEST(GradientViews, ImageIsMadeOnceAndSitsAtTheBottomLeft)
{
    GreyToBlackGradient view;
    view.resize(100, 50);
    view.renderGradient();
    // The width is 6400 whatever the view's width; the height is the one the view had when the
    // image was rendered.
    EXPECT_EQ(view.gradientImage().size(), QSize(6400, 50));
    // A taller view shows its top part unpainted; the image is not remade on resize.
    view.resize(100, 80);
    EXPECT_EQ(view.gradientImage().size(), QSize(6400, 50));
    // Keeps Qt from filling a background of its own behind the painted image.
    view.setAttribute(Qt::WA_NoSystemBackground);
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The 50 rows of the image sit at the bottom of a view 80 high, so they begin at row 30. The
    // grey falls from 127 to 25 across them, about 2 per row, hence the wider tolerance of 3.
    expectColour(image.pixel(50, 30), 127, 127, 127, "image's top edge", 3);
    expectColour(image.pixel(50, 79), 25, 25, 25, "view's bottom edge", 3);
    // The rows above the image are left to what lies below.
    EXPECT_GT(std::abs(qRed(image.pixel(50, 28)) - 127), 6);

    PaleBlueGradient pale;
    pale.resize(10, 10);
    pale.renderGradient();
    // Neither side follows the view here: 10 by 10 still gives 356 by 6500.
    EXPECT_EQ(pale.gradientImage().size(), QSize(356, 6500));
}

TEST(PlainViews, FillWithTheirColour)
{
    DarkOliveBackground olive;
    olive.resize(30, 20);
    expectColour(rendered(olive).pixel(15, 10), 66, 65, 6, "olive");

    LightPanel panel;
    panel.resize(60, 40);
    const QImage image = rendered(panel);
    expectColour(image.pixel(30, 20), 227, 241, 255, "panel centre");
}

TEST(DisplayViews, LargePictureOverhangsEquallyOnBothSides)
{
    // (100 - 140) / 2 = -20, so 20 columns are cut off on each side. A smaller picture gets a
    // positive origin, (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20, and is centred.
    EXPECT_EQ(DisplayView::imageOrigin(QSizeF(100, 50), QSizeF(140, 50)), QPointF(-20, 0));
    EXPECT_EQ(DisplayView::imageOrigin(QSizeF(100, 50), QSizeF(20, 10)), QPointF(40, 20));

    DisplayView view;
    view.resize(100, 50);
    QImage picture(140, 50, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < 50; ++y) {
        picture.setPixel(20, y, qRgb(255, 0, 0)); // lands on the view's left edge
        picture.setPixel(119, y, qRgb(0, 255, 0)); // and on its right edge
    }
    view.setImage(picture);
    const QImage image = rendered(view);
    expectColour(image.pixel(0, 25), 255, 0, 0, "left edge");
    expectColour(image.pixel(99, 25), 0, 255, 0, "right edge");
}

// Supplies picture files and turns a drop into the list of paths handed on. Each drop gets a fresh
// DropView, so no state carries over from one to the next.
class DropViewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString picture(const QString& name, int size)
    {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // The paths handed on by a drop of `paths`, and the drop's answer.
    QStringList drop(const QStringList& paths, bool* accepted = nullptr)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls.append(QUrl::fromLocalFile(path));
        }
        data.setUrls(urls);
        return dropData(data, accepted);
    }

    QStringList dropData(const QMimeData& data, bool* accepted = nullptr)
    {
        DropView view;
        QSignalSpy spy(&view, &DropView::imageDropped);
        // Called directly, without any drag events. The spy is read right afterwards, so the
        // signals have to be emitted before this returns.
        const bool answer = view.performDragOperation(data);
        if (accepted != nullptr) {
            *accepted = answer;
        }
        QStringList handed;
        for (const QList<QVariant>& call : spy) {
            handed.append(call.at(0).toString());
        }
        return handed;
    }

    QTemporaryDir m_dir;
};

TEST_F(DropViewTest, HandsOnPicturesLargerThanTwoByTwoInOrder)
{
    const QString tiny = picture(QStringLiteral("tiny.png"), 2);
    const QString small = picture(QStringLiteral("small.png"), 3);
    const QString big = picture(QStringLiteral("big.png"), 40);
    // The folder's name ends like a picture's, so the suffix alone must not decide.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.png"));
    const QString folder = m_dir.filePath(QStringLiteral("folder.png"));
    const QString missing = m_dir.filePath(QStringLiteral("gone.png"));

    bool accepted = false;
    // A side of 2 is refused and a side of 3 passes. The refused entries leave the order of the
    // others alone and do not turn the answer to false.
    EXPECT_EQ(drop({ big, folder, tiny, missing, small }, &accepted), QStringList({ big, small }));
    EXPECT_TRUE(accepted);
}

TEST_F(DropViewTest, DropWithoutUrlsIsStillAccepted)
{
    QMimeData text;
    text.setText(m_dir.path());
    bool accepted = false;
    // The answer does not depend on a picture being found: nothing is handed on, and it is still
    // true.
    EXPECT_TRUE(dropData(text, &accepted).isEmpty());
    EXPECT_TRUE(accepted);

    QMimeData web;
    // A web address names no local file, so there is no path to hand on.
    web.setUrls({ QUrl(QStringLiteral("https://example.org/picture.png")) });
    EXPECT_TRUE(dropData(web, &accepted).isEmpty());
    EXPECT_TRUE(accepted);
}

TEST_F(DropViewTest, FolderTestAndPictureStretchedOverTheView)
{
    // In the first two calls the flag is the opposite of the expected answer, so the result has to
    // come from the path itself; an empty path is no folder.
    EXPECT_FALSE(DropView::isPathDirectory(QString(), true));
    EXPECT_TRUE(DropView::isPathDirectory(m_dir.path(), false));
    EXPECT_FALSE(DropView::isPathDirectory(picture(QStringLiteral("a.png"), 4), false));

    DropView view;
    EXPECT_TRUE(view.canDrop());
    EXPECT_TRUE(view.acceptDrops());
    // A new view already has a picture before any file is dropped on it.
    ASSERT_FALSE(view.picture().isNull());
    // Both smaller and larger than the picture: it fills the view to its corners.
    for (const QSize size : { QSize(30, 20), QSize(400, 300) }) {
        view.resize(size);
        const QImage image = rendered(view);
        const QRgb middleOfEdge = image.pixel(size.width() / 2, 1);
        EXPECT_GT(qAlpha(middleOfEdge) + qRed(middleOfEdge), 0) << size.width();
    }
}
