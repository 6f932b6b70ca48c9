/*
 * Tests the way of a stage picture onto paper: the arithmetic that fits it into the printable
 * area, the job itself, and the flattening of transparent parts. The arithmetic is compared as
 * plain numbers. The job is printed into a temporary PDF, whose page is rendered again and sampled
 * at points worked out from the same fitting rule.
 */
#include "PdfTools.h"

#include "print/StagePrinter.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An empty `expected` stands for nothing to place, the result when the picture or the area has a
// side of zero.
struct FitCase {
    QSizeF picture;
    QRectF area;
    QRectF expected;
};

class FittedRectTest : public ::testing::TestWithParam<FitCase> { };

// The smaller of the two side ratios decides the scale. For 640 x 480 on 1000 x 2000 they are
// 1.5625 and about 4.17, so the result is 1000 x 750 and starts at y = (2000 - 750) / 2 = 625.
TEST_P(FittedRectTest, LargestCentredRectOfThePicturesProportions)
{
    const FitCase& c = GetParam();
    const QRectF r = StagePrinter::fittedRect(c.picture, c.area);
    EXPECT_NEAR(r.x(), c.expected.x(), 1e-9);
    EXPECT_NEAR(r.y(), c.expected.y(), 1e-9);
    EXPECT_NEAR(r.width(), c.expected.width(), 1e-9);
    EXPECT_NEAR(r.height(), c.expected.height(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, FittedRectTest,
    ::testing::Values(
        // A wide stage on a tall page: full width, centred vertically.
        FitCase { { 640, 480 }, { 0, 0, 1000, 2000 }, { 0, 625, 1000, 750 } },
        // A tall stage on a wide page: full height, centred horizontally.
        FitCase { { 480, 960 }, { 0, 0, 2000, 1000 }, { 750, 0, 500, 1000 } },
        // A small picture grows to fit; the area's own offset is kept.
        FitCase { { 10, 10 }, { 50, 20, 300, 100 }, { 150, 20, 100, 100 } },
        // Nothing to place.
        FitCase { { 0, 480 }, { 0, 0, 100, 100 }, {} },
        FitCase { { 640, 480 }, { 0, 0, 0, 100 }, {} }));

// A stage-like picture: black with a bright square in its upper-left quarter.
QImage stagePicture()
{
    // The format has an alpha channel although the picture is opaque throughout, so the print test
    // also shows that no soft mask is written for it.
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.fillRect(QRect(40, 30, 60, 60), QColor(255, 200, 40));
    return image;
}

TEST(StagePrinterTest, PrintsOnePageHoldingThePictureFittedAndCentred)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stage.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Size, orientation and margins are all fixed here, since the sample points below are computed
    // from them and the defaults can differ between systems.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Point);

    ASSERT_TRUE(StagePrinter::print(stagePicture(), printer));

    EXPECT_EQ(PdfTools::pageCount(pdf), 1);
    const QList<PdfTools::ImageEntry> images = PdfTools::images(pdf);
    ASSERT_EQ(images.size(), 1) << "one opaque image, no soft mask";
    EXPECT_EQ(images.at(0).page, 1);
    EXPECT_EQ(images.at(0).width, 320);
    EXPECT_EQ(images.at(0).height, 200);

    // At 72 dpi one pixel is one point: A4 is 595 x 842, the printable area 555 x 802, so the
    // picture is 555 x 346.9 from (20, 20 + (802 - 346.9) / 2).
    const QImage page = PdfTools::renderPage(pdf, 1, 72);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(595, 842));
    // The width limits the scale: 555 / 320 is about 1.73, while 802 / 200 would allow 4.01. The
    // picture then runs from y = 247.6 to 594.4, which puts the samples at 100 and 740 on bare
    // paper.
    const double scale = 555.0 / 320.0;
    const double top = 20 + (802 - 200 * scale) / 2;
    EXPECT_EQ(page.pixelColor(297, 100), QColor(Qt::white)) << "paper above the picture";
    EXPECT_EQ(page.pixelColor(297, 740), QColor(Qt::white)) << "paper below the picture";
    EXPECT_EQ(page.pixelColor(10, 421), QColor(Qt::white)) << "the left margin";
    // x = 400 is about column 219 of the picture, well to the right of the square, which ends at
    // column 100.
    const QColor stage = page.pixelColor(400, static_cast<int>(top + 150 * scale));
    EXPECT_LT(stage.lightness(), 20) << "black stage";
    // The middle of the square, (70, 60) in the picture, comes out at about (141, 351) on the
    // page.
    const QColor square
        = page.pixelColor(static_cast<int>(20 + 70 * scale), static_cast<int>(top + 60 * scale));
    // The bounds leave room around the painted colour (255, 200, 40) for what compression and
    // rendering may change.
    EXPECT_GT(square.red(), 230);
    EXPECT_GT(square.green(), 170);
    EXPECT_LT(square.blue(), 90);
}

TEST(StagePrinterTest, NoPictureStartsNoJob)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("none.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // A null picture has to be turned away before painting on the printer begins, as beginning is
    // what would create the file.
    EXPECT_FALSE(StagePrinter::print(QImage(), printer));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(StagePrinterTest, TransparentPartsPrintAsPaper)
{
    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    picture.setPixelColor(1, 1, QColor(10, 20, 30));
    // Flattening puts the picture on white: clear pixels become paper, and opaque ones such as (1,
    // 1) keep their exact colour.
    const QImage flat = StagePrinter::opaque(picture);
    EXPECT_FALSE(flat.hasAlphaChannel());
    EXPECT_EQ(flat.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(flat.pixelColor(1, 1), QColor(10, 20, 30));
}

} // namespace
