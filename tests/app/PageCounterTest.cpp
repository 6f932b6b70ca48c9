/*
 * Checks the pictures PageCounter makes for page numbers, and its font loading and round clipping
 * on their own. The number test measures the digits with textBounds on an ARGB32 copy, so that
 * each pixel read carries an alpha value, then samples single pixels of the disc around them.
 */
#include "tour/PageCounter.h"

#include <QFontInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Columns and rows holding bright (text) pixels.
QRect textBounds(const QImage& image)
{
    // A null rectangle united with another gives the other, so the first bright pixel starts the
    // bounds. Without one the result stays empty, which the caller asserts against.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 128 && qAlpha(image.pixel(x, y)) > 200) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

} // namespace

TEST(PageCounter, BundledFontLoadsAndFailuresGiveNothing)
{
    const auto font
        = PageCounter::fontFromBundle(QStringLiteral("Univercity"), QStringLiteral("otf"), 18);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(QFontInfo(*font).family(), QStringLiteral("League Spartan"));
    EXPECT_EQ(font->pixelSize(), 18);
    EXPECT_FALSE(PageCounter::fontFromBundle(QStringLiteral("Missing"), QStringLiteral("otf"), 18));
    // A resource that is no font.
    EXPECT_FALSE(PageCounter::fontFromBundle(QStringLiteral("tspark"), QStringLiteral("png"), 18));
}

TEST(PageCounter, NumbersOfOneAndTwoDigitsAreCentredOnABlackDisc)
{
    for (const qint64 page : { 1, 7, 10, 13 }) {
        const QImage image = PageCounter::counterImage(page).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(32, 32));
        const QRect text = textBounds(image);
        ASSERT_FALSE(text.isEmpty()) << page;
        // Digits in columns 12 to 19 have left 12 and width 8, so the centre is 12 + 8 / 2 = 16,
        // the middle of 32.
        const double centreX = text.left() + text.width() / 2.0;
        const double centreY = text.top() + text.height() / 2.0;
        // Glyph side bearings differ by a pixel or so; the line box is centred.
        EXPECT_NEAR(centreX, 16.0, 2.0) << page;
        EXPECT_NEAR(centreY, 16.0, 3.0) << page;
        // Corners outside the disc are transparent, its inside black around the digits.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << page;
        EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0) << page;
        EXPECT_EQ(image.pixel(16, 2), qRgb(0, 0, 0)) << page;
        EXPECT_EQ(image.pixel(3, 16), qRgb(0, 0, 0)) << page;
    }
}

TEST(PageCounter, RoundingKeepsTheSizeAndClipsToTheCircle)
{
    QImage square(32, 32, QImage::Format_ARGB32);
    square.fill(Qt::red);
    const QImage round = PageCounter::roundCorners(square, 16, 16);
    EXPECT_EQ(round.size(), square.size());
    // The centre of pixel (2, 2) is about 19 pixels from (16, 16), beyond the radius of 16; that
    // of (16, 1) is only 14.5 away.
    EXPECT_EQ(qAlpha(round.pixel(2, 2)), 0);
    EXPECT_EQ(round.pixel(16, 16), qRgb(255, 0, 0));
    EXPECT_GT(qAlpha(round.pixel(16, 1)), 200);
}
