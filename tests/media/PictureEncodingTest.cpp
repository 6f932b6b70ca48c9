/*
 * Encodes two synthetic pictures in each supported format and lets outside tools judge the files:
 * ImageMagick's identify and decoder, opj_dump and an OpenJPEG decoder. The fixture's write() puts
 * a picture into a temporary folder, a tool reads it back, and expectedPixels() supplies the
 * reference, either with its alpha or flattened over black. Two parameterised suites run one row
 * per format, for the metadata and for the pixels. The other tests each pin down one property,
 * such as chroma sampling, lossless JPEG 2000 or GIF dithering.
 */
#include "DecodeTools.h"
#include "TestImages.h"

#include "media/PictureWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// and a counter at zero.
class PictureEncodingTest : public ::testing::Test {
protected:
    // Writes `image` through the public writer and returns the file's path.
    QString write(const QImage& image, PictureFormat format, float factor)
    {
        // The counter keeps several files of one test apart: two PNGs in a row become
        // picture_0.png and picture_1.png.
        const QString path = m_dir.filePath(
            QStringLiteral("picture_%1.").arg(m_count++) + pictureExtension(format));
        const EncodeResult result = writePicture(image, path, format, factor);
        // ASSERT macros work only in functions returning void, so a failed write is recorded here
        // and the path is returned all the same.
        EXPECT_TRUE(result.ok) << result.reason.toStdString();
        return path;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

// Also serves as the suffix of parameterised test names, where GoogleTest accepts only letters,
// digits and underscores; a bare extension such as "jp2" fits.
std::string nameOf(PictureFormat format)
{
    return pictureExtension(format).toStdString();
}

// What a decoder should return for `image`: its unpremultiplied pixels, or the image composited
// over black for formats without alpha.
QImage expectedPixels(const QImage& image, bool keepsAlpha)
{
    if (keepsAlpha) {
        return image.convertToFormat(QImage::Format_RGBA8888);
    }
    // Premultiplied colour is already the picture over black: a red of 200 at alpha 128 is stored
    // as about 100, which is what black shows through it. Only the alpha is left to change.
    QImage flat = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < flat.height(); ++y) {
        uchar* pixel = flat.scanLine(y);
        for (int x = 0; x < flat.width(); ++x, pixel += 4) {
            // RGBA8888 keeps its bytes in the order R, G, B, A on every platform, so alpha is byte
            // 3.
            pixel[3] = 255;
        }
    }
    // At alpha 255 premultiplied and straight bytes are equal, so changing the label without
    // converting the data is enough.
    flat.reinterpretAsFormat(QImage::Format_RGBA8888);
    return flat;
}

// Largest alpha difference of any pixel.
int maxAlphaError(const QImage& expected, const QImage& decoded)
{
    int largest = 0;
    // Walks the size of `expected` in both images, so callers compare the sizes first.
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            largest = std::max(
                largest, std::abs(qAlpha(expected.pixel(x, y)) - qAlpha(decoded.pixel(x, y))));
        }
    }
    return largest;
}

// The colour under a transparent pixel carries no meaning: blank it in both images.
void blankTransparentColour(QImage& expected, QImage& decoded)
{
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // Only the expected alpha decides. The decoded alpha is overwritten too, so
            // maxAlphaError() has to run before this or a wrongly opaque pixel would be hidden.
            if (qAlpha(expected.pixel(x, y)) == 0) {
                expected.setPixel(x, y, 0);
                decoded.setPixel(x, y, 0);
            }
        }
    }
}

// Mean absolute error of the b x b block averages: dithering keeps them right, banding not.
double blockMeanError(const QImage& a, const QImage& b, int block)
{
    double sum = 0.0;
    int blocks = 0;
    // Blocks that would stick out at the right or bottom edge are left out.
    for (int by = 0; by + block <= a.height(); by += block) {
        for (int bx = 0; bx + block <= a.width(); bx += block) {
            for (int c = 0; c < 3; ++c) {
                // Differences are summed with their sign, so dither errors of +3 and -3 cancel,
                // while a band that is 2 levels off throughout still counts as 2.
                int total = 0;
                for (int y = by; y < by + block; ++y) {
                    for (int x = bx; x < bx + block; ++x) {
                        // Reads raw bytes, so both images need four bytes per pixel in the same
                        // channel order, with alpha last.
                        total += a.constScanLine(y)[4 * x + c] - b.constScanLine(y)[4 * x + c];
                    }
                }
                sum += std::abs(total) / double(block * block);
            }
            ++blocks;
        }
    }
    // Each block adds one error per colour channel, hence the 3. The images must hold at least one
    // whole block, or this divides by zero.
    return sum / (3.0 * blocks);
}

} // namespace

struct IdentifyCase {
    PictureFormat format;
    const char* magick; // identify's %m
    const char* alpha; // identify's %A
    const char* compression; // identify's %C

    // GoogleTest finds this through argument-dependent lookup and shows the format's name in
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const IdentifyCase& c, std::ostream* os) { *os << nameOf(c.format); }
};

class IdentifyTest : public PictureEncodingTest,
                     public ::testing::WithParamInterface<IdentifyCase> { };

TEST_P(IdentifyTest, ImageMagickReadsFormatSizeAlphaAndCompression)
{
    const IdentifyCase& c = GetParam();
    // At 0.8 JPEG 2000 is lossy and drops the alpha channel, which is why its row says "False"; at
    // 1.0 this picture would keep four components.
    const QString path = write(stageFixture(), c.format, 0.8F);
    const ToolRun run = identify(path, QStringLiteral("%m %w %h %A %C %[interlace]"));
    ASSERT_TRUE(run.finished) << run.problem.toStdString();
    // 64 48 is the size of stageFixture() and None means not interlaced. The PNG row, for example,
    // expects "PNG 64 48 True Zip None".
    const std::string expected
        = std::string(c.magick) + " 64 48 " + c.alpha + ' ' + c.compression + " None";
    EXPECT_EQ(run.output.trimmed().toStdString(), expected);
}

// GIF, PNG and TIFF report "True" because of the fixture's transparent corner; an opaque picture
// is stored without alpha in PNG and TIFF.
INSTANTIATE_TEST_SUITE_P(AllFormats, IdentifyTest,
    ::testing::Values(IdentifyCase { PictureFormat::Bmp, "BMP3", "False", "None" },
        IdentifyCase { PictureFormat::Gif, "GIF", "True", "LZW" },
        IdentifyCase { PictureFormat::Jpeg, "JPEG", "False", "JPEG" },
        IdentifyCase { PictureFormat::Jpeg2000, "JP2", "False", "JPEG2000" },
        IdentifyCase { PictureFormat::Png, "PNG", "True", "Zip" },
        IdentifyCase { PictureFormat::Tiff, "TIFF", "True", "LZW" }),
    [](const auto& row) { return nameOf(row.param.format); });

struct PixelCase {
    PictureFormat format;
    float factor;
    bool keepsAlpha; // the transparent corner stays transparent
    double maxMeanError; // mean absolute colour error in levels of 255
    int maxAlphaError; // largest alpha error of a pixel

    friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << nameOf(c.format); }
};

class DecodedPixelsTest : public PictureEncodingTest,
                          public ::testing::WithParamInterface<PixelCase> { };

TEST_P(DecodedPixelsTest, ImageMagickDecodesThePicture)
{
    const PixelCase& c = GetParam();
    const QImage fixture = stageFixture();
    QImage decoded = decodeWithImageMagick(write(fixture, c.format, c.factor));
    ASSERT_FALSE(decoded.isNull());
    // The pixel helpers below index both images with the same coordinates, so a size mismatch has
    // to end the test here.
    ASSERT_EQ(decoded.size(), fixture.size());

    QImage expected = expectedPixels(fixture, c.keepsAlpha);
    EXPECT_LE(maxAlphaError(expected, decoded), c.maxAlphaError);
    // Has to follow the alpha check, and precede the colour check so that leftover colour under
    // the transparent corner does not count.
    blankTransparentColour(expected, decoded);
    EXPECT_LE(meanAbsoluteError(expected, decoded), c.maxMeanError);
}

// A limit of 0.0 demands exact pixels, which BMP also meets once the picture is flattened over
// black. JPEG 2000 runs at 0.5 because 1.0 would be lossless and keep the alpha. GIF gets its
// allowance for the palette.
INSTANTIATE_TEST_SUITE_P(AllFormats, DecodedPixelsTest,
    ::testing::Values(PixelCase { PictureFormat::Bmp, 1.0F, false, 0.0, 0 },
        PixelCase { PictureFormat::Gif, 1.0F, true, 5.0, 0 },
        PixelCase { PictureFormat::Jpeg, 1.0F, false, 1.5, 0 },
        PixelCase { PictureFormat::Jpeg2000, 0.5F, false, 6.0, 0 },
        PixelCase { PictureFormat::Png, 1.0F, true, 0.0, 0 },
        PixelCase { PictureFormat::Tiff, 1.0F, true, 0.0, 0 }),
    [](const auto& row) { return nameOf(row.param.format); });

TEST_F(PictureEncodingTest, OpaqueSnapshotsLoseOnlyTheNeedlessAlphaChannel)
{
    const QImage opaque = smoothGradient();
    for (PictureFormat format : { PictureFormat::Png, PictureFormat::Tiff }) {
        SCOPED_TRACE(nameOf(format));
        const QString path = write(opaque, format, 1.0F);
        const ToolRun run = identify(path, QStringLiteral("%A"));
        ASSERT_TRUE(run.finished) << run.problem.toStdString();
        EXPECT_EQ(run.output.trimmed().toStdString(), "False");
        // QImage's == has no tolerance: dropping the alpha channel must not change a single
        // colour.
        EXPECT_EQ(decodeWithImageMagick(path), expectedPixels(opaque, true));
    }
}

TEST_F(PictureEncodingTest, JpegQualityFollowsTheFactorAndKeepsFullChromaAtHighFactors)
{
    struct Row {
        float factor;
        const char* expected; // identify's quality estimate and sampling factors
    };
    // Quality is the factor times 100, but at least 1: 0.001 would give 0.1 and ends up as 1.
    // "1x1" three times is full chroma resolution; "2x2,1x1,1x1" halves chroma in both directions.
    // The switch lies between 0.85 and 0.9.
    const Row rows[] = {
        { 1.0F, "100 1x1,1x1,1x1" },
        { 0.9F, "90 1x1,1x1,1x1" },
        { 0.85F, "85 2x2,1x1,1x1" },
        { 0.05F, "5 2x2,1x1,1x1" },
        { 0.001F, "1 2x2,1x1,1x1" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.factor);
        const ToolRun run = identify(write(stageFixture(), PictureFormat::Jpeg, row.factor),
            QStringLiteral("%Q %[jpeg:sampling-factor]"));
        ASSERT_TRUE(run.finished) << run.problem.toStdString();
        EXPECT_EQ(run.output.trimmed().toStdString(), row.expected);
    }
}

TEST(PictureEncoding, LossySizesFallWithTheFactor)
{
    const float factors[] = { 0.95F, 0.75F, 0.5F, 0.25F, 0.05F };
    for (PictureFormat format : { PictureFormat::Jpeg, PictureFormat::Jpeg2000 }) {
        SCOPED_TRACE(nameOf(format));
        // Zero marks the first factor, which has no larger file to be compared with.
        qsizetype previous = 0;
        for (float factor : factors) {
            SCOPED_TRACE(factor);
            QByteArray encoded;
            ASSERT_TRUE(encodePicture(stageFixture(), format, factor, encoded).ok);
            if (previous > 0) {
                // Strictly smaller: two neighbouring factors that gave the same size would mean
                // the factor is ignored between them.
                EXPECT_LT(encoded.size(), previous);
            }
            previous = encoded.size();
        }
    }
}

TEST_F(PictureEncodingTest, Jpeg2000AtFullFactorIsLosslessAndBelowIsNot)
{
    struct Row {
        QImage image;
        float factor;
        const char* wavelet; // opj_dump's qmfbid: 1 = reversible 5/3, 0 = irreversible 9/7
        const char* components; // RGB, plus alpha only when needed
    };
    // The first and third row use the same picture: its transparent corner gives a fourth
    // component only at full factor.
    const Row rows[] = {
        { stageFixture(), 1.0F, "qmfbid=1", "numcomps=4" },
        { smoothGradient(), 1.0F, "qmfbid=1", "numcomps=3" },
        { stageFixture(), 0.5F, "qmfbid=0", "numcomps=3" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.factor);
        const QString path = write(row.image, PictureFormat::Jpeg2000, row.factor);
        const ToolRun dump = runTool(QStringLiteral("opj_dump"), { QStringLiteral("-i"), path });
        ASSERT_TRUE(dump.finished) << dump.problem.toStdString();
        EXPECT_TRUE(dump.output.contains(row.wavelet)) << dump.output.toStdString();
        EXPECT_TRUE(dump.output.contains(row.components)) << dump.output.toStdString();

        const QImage decoded = decodeWithOpenJpeg(path, m_dir.path());
        ASSERT_EQ(decoded.size(), row.image.size());
        // Full factor decides two things at once, exact pixels and kept alpha, so the lossy row is
        // compared with the flattened picture.
        const QImage expected = expectedPixels(row.image, row.factor >= 1.0F);
        if (row.factor >= 1.0F) {
            EXPECT_EQ(decoded, expected);
        } else {
            // Shows that the lossy path really ran, as equal pixels would mean the factor had no
            // effect.
            EXPECT_NE(decoded, expected);
        }
    }
}

TEST_F(PictureEncodingTest, GifOfASmoothGradientDoesNotBand)
{
    const QImage gradient = smoothGradient();
    const QImage decoded = decodeWithImageMagick(write(gradient, PictureFormat::Gif, 1.0F));
    ASSERT_EQ(decoded.size(), gradient.size());
    const QImage expected = expectedPixels(gradient, false);
    // Without dithering the block averages are off by about 1.8 levels.
    EXPECT_LE(meanAbsoluteError(expected, decoded), 5.0);
    // The limit sits between a dithered result and the 1.8 of an undithered one. The looser
    // per-pixel limit above cannot tell them apart, since dithering itself adds noise to single
    // pixels.
    EXPECT_LE(blockMeanError(expected, decoded, 4), 1.1);
}
