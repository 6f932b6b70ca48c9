/*
 * Tests how a background picture is placed, dimmed and read. The placement cases check plain
 * geometry, the frame cases look at single pixels of the finished image, and the reader cases feed
 * encoded bytes through a QBuffer. The damaged input is made from PNGs encoded on the spot, with
 * the header rewritten or the end cut off, so no sample files are needed.
 */
#include "media/Backdrop.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdint>

namespace {

TEST(BackdropPlacement, FillFitAndCentre)
{
    struct Case {
        QSize picture;
        QSize frame;
        BackdropFit fit;
        double pixelScale;
        BackdropPlacement expected;
    };
    // The expected values follow from one scale per case. For 400x100 in 200x150 the sides give
    // 0.5 and 1.5: Fill takes the larger, so the picture becomes 600x150 and x is (200 - 600) / 2
    // = -200; Fit takes the smaller, giving 200x50 with y at (150 - 50) / 2 = 50.
    const Case cases[] = {
        // A wide picture on a 4:3 frame: fill crops the sides, fit shows bands above and below.
        { { 400, 100 }, { 200, 150 }, BackdropFit::Fill, 1.0, { -200, 0, 600, 150 } },
        { { 400, 100 }, { 200, 150 }, BackdropFit::Fit, 1.0, { 0, 50, 200, 50 } },
        // A tall one the other way round.
        { { 100, 400 }, { 200, 150 }, BackdropFit::Fill, 1.0, { 0, -325, 200, 800 } },
        { { 100, 400 }, { 200, 150 }, BackdropFit::Fit, 1.0, { 81.25, 0, 37.5, 150 } },
        // Centre keeps its own size (times the frame's pixels per point), overhanging or not.
        { { 100, 50 }, { 200, 150 }, BackdropFit::Centre, 1.0, { 50, 50, 100, 50 } },
        { { 100, 50 }, { 200, 150 }, BackdropFit::Centre, 2.0, { 0, 25, 200, 100 } },
        { { 400, 300 }, { 200, 150 }, BackdropFit::Centre, 1.0, { -100, -75, 400, 300 } },
        // A picture of the frame's shape fills it exactly either way.
        { { 800, 600 }, { 200, 150 }, BackdropFit::Fill, 1.0, { 0, 0, 200, 150 } },
        { { 800, 600 }, { 200, 150 }, BackdropFit::Fit, 1.0, { 0, 0, 200, 150 } },
        // Nothing to place.
        { { 0, 10 }, { 200, 150 }, BackdropFit::Fill, 1.0, { 0, 0, 0, 0 } },
        { { 10, 10 }, { 0, 150 }, BackdropFit::Fit, 1.0, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
            << c.picture.width() << 'x' << c.picture.height() << " in " << c.frame.width() << 'x'
            << c.frame.height() << ' ' << backdropFitName(c.fit).toStdString());
        const BackdropPlacement at = placeBackdrop(c.picture, c.frame, c.fit, c.pixelScale);
        EXPECT_DOUBLE_EQ(at.x, c.expected.x);
        EXPECT_DOUBLE_EQ(at.y, c.expected.y);
        EXPECT_DOUBLE_EQ(at.width, c.expected.width);
        EXPECT_DOUBLE_EQ(at.height, c.expected.height);
    }
}

TEST(BackdropPlacement, FitNamesRoundTripAndStrangersAreRefused)
{
    for (const BackdropFit fit : { BackdropFit::Fill, BackdropFit::Fit, BackdropFit::Centre }) {
        EXPECT_EQ(backdropFitFromName(backdropFitName(fit)), fit);
    }
    EXPECT_EQ(backdropFitName(BackdropFit::Centre), QStringLiteral("centre"));
    // Names match exactly: another case, the other spelling or a trailing blank is enough for a
    // refusal.
    for (const char* bad : { "", "Fill", "center", "stretch", "fill " }) {
        EXPECT_FALSE(backdropFitFromName(QString::fromLatin1(bad))) << bad;
    }
}

TEST(BackdropFrame, DimmerDarkensTowardsBlackAndUncoveredPartsStayClear)
{
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 40));
    struct Case {
        int percent;
        int red; // expected red of the covered pixels
    };
    // The covered red is 200 times the share left over, so 25 percent gives 150. Percentages
    // outside 0 to 100 act like the nearest end: -5 as 0 and 140 as 100.
    const Case cases[]
        = { { 0, 200 }, { 25, 150 }, { 50, 100 }, { 100, 0 }, { -5, 200 }, { 140, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        const QImage frame = backdropFrame(picture, QSize(40, 30), BackdropFit::Fit, c.percent);
        ASSERT_EQ(frame.size(), QSize(40, 30));
        ASSERT_EQ(frame.format(), QImage::Format_RGBA8888_Premultiplied);
        // At 40 pixels wide the picture keeps its size and covers rows 10 to 19 of the 30. Row 15
        // is thus inside it and row 2 in the upper band; column 20 starts at byte 20 * 4.
        const uchar* covered = frame.constScanLine(15) + 20 * 4;
        EXPECT_NEAR(covered[0], c.red, 1);
        // Green starts at half of red (100 to 200), and dimming scales both alike. The tolerance
        // of 1 leaves room for rounding.
        EXPECT_NEAR(covered[1], c.red / 2, 1);
        EXPECT_EQ(covered[3], 255) << "dimming keeps the picture opaque";
        // Fit leaves bands above and below for the background.
        const uchar* band = frame.constScanLine(2) + 20 * 4;
        EXPECT_EQ(band[3], 0);
        EXPECT_EQ(band[0], 0);
    }
    EXPECT_TRUE(backdropFrame(QImage(), QSize(40, 30), BackdropFit::Fill, 0).isNull());
    EXPECT_FALSE(backdropFrame(picture, QSize(40, 30), BackdropFit::Fill, 0).isNull());
}

// The CRC-32 that PNG chunks carry, worked out bit by bit with the register inverted at the start
// and at the end.
std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<std::uint8_t>(ch);
        for (int k = 0; k < 8; ++k) {
            // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is mixed in only for a set bit.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first: 6000 is 0x1770 and becomes 00 00 17 70. The
// four bytes must already exist, as they are overwritten, not appended.
void putBigEndian(QByteArray& bytes, int at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k) {
        bytes[at + k] = static_cast<char>((value >> (24 - 8 * k)) & 0xFF);
    }
}

// A small PNG whose header claims another size (the pixels do not follow).
QByteArray pngClaiming(int width, int height)
{
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ... CRC over type and data.
    putBigEndian(bytes, 16, static_cast<std::uint32_t>(width));
    // The height follows the four bytes of the width at 16, which itself comes after 8 + 4 + 4
    // bytes.
    putBigEndian(bytes, 20, static_cast<std::uint32_t>(height));
    // The checksum covers the 4 type bytes from offset 12 and the 13 data bytes after them, 17 in
    // all, and stands right behind them at 29. With the old value a decoder could reject the
    // header as damaged, and the size check would not be what is tested.
    putBigEndian(bytes, 29, crc32(bytes.mid(12, 17)));
    return bytes;
}

// Takes its own copy because QBuffer needs a modifiable array that lives as long as the reading.
DecodedBackdrop readBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return BackdropReader::read(&buffer);
}

TEST(BackdropReader, PicturesBeyondTheBoundAreRefusedBeforeDecoding)
{
    // 20000 x 6000 is 120 million pixels, against 100 million for the 10000 x 10000 picture below.
    // The claimed size is still reported with the refusal, but no image.
    const DecodedBackdrop tooLarge = readBytes(pngClaiming(20000, 6000));
    EXPECT_EQ(tooLarge.outcome, DecodedBackdrop::Outcome::TooLarge);
    EXPECT_EQ(tooLarge.size, QSize(20000, 6000));
    EXPECT_TRUE(tooLarge.image.isNull());
    // Just inside the bound the header is fine, and the missing pixels make it unreadable.
    EXPECT_EQ(readBytes(pngClaiming(10000, 10000)).outcome, DecodedBackdrop::Outcome::Unreadable);
}

TEST(BackdropReader, DamagedAndForeignFilesAreUnreadable)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    buffer.close();
    const DecodedBackdrop whole = readBytes(png);
    // The undamaged bytes have to read first; otherwise the failure of the cut half would prove
    // nothing.
    ASSERT_EQ(whole.outcome, DecodedBackdrop::Outcome::Read);
    EXPECT_EQ(whole.image.size(), QSize(30, 20));
    EXPECT_EQ(whole.image.format(), QImage::Format_RGBA8888_Premultiplied);
    // Half a PNG still has a good header and fails only in the pixels. The others fail earlier: a
    // foreign signature, no bytes at all, and zeros without a signature.
    for (const QByteArray& bad : { png.left(png.size() / 2), QByteArray("%PDF-1.4\n"), QByteArray(),
             QByteArray(5000, '\x00') }) {
        EXPECT_EQ(readBytes(bad).outcome, DecodedBackdrop::Outcome::Unreadable);
    }
    QTemporaryDir dir;
    EXPECT_EQ(BackdropReader::read(dir.path()).outcome, DecodedBackdrop::Outcome::Unreadable)
        << "a folder";
    EXPECT_EQ(BackdropReader::read(dir.filePath("missing.png")).outcome,
        DecodedBackdrop::Outcome::Unreadable);
}

TEST(BackdropReader, ExifOrientationIsApplied)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The turn is stored as an orientation mark while the pixels stay 40x20, so only a reader that
    // applies the mark returns 20x40.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(picture));
    buffer.close();
    const DecodedBackdrop read = readBytes(jpeg);
    ASSERT_EQ(read.outcome, DecodedBackdrop::Outcome::Read);
    EXPECT_EQ(read.image.size(), QSize(20, 40));
}

} // namespace
