#include "DecodeTools.h"

#include "media/ImageSizeProbe.h"
#include "media/PictureWriter.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// Lets failures show sizes as numbers.
void PrintTo(const QSizeF& size, std::ostream* os)
{
    *os << size.width() << " x " << size.height();
}

namespace {

const QSizeF kNoSize(0.0, 0.0);

QByteArray bigEndian(quint64 value, int bytes)
{
    QByteArray out;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.append(static_cast<char>((value >> shift) & 0xff));
    }
    return out;
}

QByteArray box(const char* type, const QByteArray& payload)
{
    return bigEndian(static_cast<quint64>(payload.size()) + 8, 4) + QByteArray(type, 4) + payload;
}

// SOC and SIZ of a one-component codestream with the given image area and offset.
QByteArray codestreamHeader(quint32 xsiz, quint32 ysiz, quint32 xosiz, quint32 yosiz)
{
    QByteArray siz = bigEndian(0, 2) + bigEndian(xsiz, 4) + bigEndian(ysiz, 4) + bigEndian(xosiz, 4)
        + bigEndian(yosiz, 4) + bigEndian(xsiz, 4) + bigEndian(ysiz, 4) + bigEndian(0, 4)
        + bigEndian(0, 4) + bigEndian(1, 2) + QByteArray("\x07\x01\x01", 3);
    return QByteArray("\xff\x4f\xff\x51", 4) + bigEndian(static_cast<quint64>(siz.size()) + 2, 2)
        + siz;
}

QByteArray psdHeader(int version, quint32 width, quint32 height)
{
    return QByteArray("8BPS") + bigEndian(static_cast<quint64>(version), 2) + QByteArray(6, '\0')
        + bigEndian(3, 2) + bigEndian(height, 4) + bigEndian(width, 4) + bigEndian(8, 2)
        + bigEndian(3, 2);
}

// A PDF whose objects are separated by the given text; the page tree is
// 1 catalog -> 2 pages [MediaBox 612 x 792] -> 3 page (own box or inherited), 4 page.
QByteArray pdf(const QByteArray& firstPageBox, bool withTrailer = true)
{
    QByteArray out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    out += "4 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>\nendobj\n";
    out += "2 0 obj\n<< /Type /Pages /Kids [ 3 0 R 4 0 R ] /Count 2 /MediaBox [0 0 612 792] "
           ">>\nendobj\n";
    out += "3 0 obj\n<< /Type /Page /Parent 2 0 R " + firstPageBox + " >>\nendobj\n";
    out += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    if (withTrailer) {
        out += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n0\n%%EOF\n";
    }
    return out;
}

class ImageSizeProbeTest : public ::testing::Test {
protected:
    QString writeFile(const QString& name, const QByteArray& data)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // Through the application's own encoders.
    QString writeImage(const QString& name, QSize size, PictureFormat format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(name);
        const EncodeResult result = writePicture(image, path, format, 1.0F);
        EXPECT_TRUE(result.ok) << result.reason.toStdString();
        return path;
    }

    static QByteArray jp2(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        QByteArray data;
        EXPECT_TRUE(encodePicture(image, PictureFormat::Jpeg2000, 1.0F, data).ok);
        return data;
    }

    QTemporaryDir m_dir;
};

TEST_F(ImageSizeProbeTest, FormatsQtReadsMeasureTheirPixels)
{
    struct Case {
        const char* name;
        PictureFormat format;
        QSize size;
    };
    // Odd, unequal sides so that a swapped or rounded dimension shows; 2 x 2 and 3 x 3 are the
    // sizes on either side of the Open command's threshold.
    const std::vector<Case> cases {
        { "tiny.png", PictureFormat::Png, { 2, 2 } },
        { "small.png", PictureFormat::Png, { 3, 3 } },
        { "wide.bmp", PictureFormat::Bmp, { 7, 3 } },
        { "tall.gif", PictureFormat::Gif, { 3, 11 } },
        { "photo.jpg", PictureFormat::Jpeg, { 33, 17 } },
        { "scan.tif", PictureFormat::Tiff, { 5, 9 } },
    };
    for (const Case& c : cases) {
        const QString path = writeImage(QString::fromLatin1(c.name), c.size, c.format);
        EXPECT_EQ(ImageSizeProbe::getImageSize(path), QSizeF(c.size)) << c.name;
    }
}

TEST_F(ImageSizeProbeTest, MultiPageTiffTakesTheLargestWidthAndHeightFromDifferentPages)
{
    const QString path = m_dir.filePath(QStringLiteral("pages.tif"));
    const ToolRun run = runTool(QStringLiteral("convert"),
        { QStringLiteral("-size"), QStringLiteral("40x6"), QStringLiteral("xc:red"),
            QStringLiteral("-size"), QStringLiteral("9x30"), QStringLiteral("xc:blue"),
            QStringLiteral("-size"), QStringLiteral("4x4"), QStringLiteral("xc:green"), path });
    ASSERT_TRUE(run.finished) << run.problem.toStdString();
    EXPECT_EQ(ImageSizeProbe::getImageSize(path), QSizeF(40, 30));
}

TEST_F(ImageSizeProbeTest, Jpeg2000FromTheBoxesOrTheCodestream)
{
    const QByteArray file = jp2(QSize(21, 5));
    EXPECT_EQ(
        ImageSizeProbe::getImageSize(writeFile(QStringLiteral("a.jp2"), file)), QSizeF(21, 5));

    // The codestream alone, as a .j2k file holds it.
    const qsizetype codestream = file.indexOf(QByteArray("\xff\x4f\xff\x51", 4));
    ASSERT_GT(codestream, 0);
    EXPECT_EQ(
        ImageSizeProbe::getImageSize(writeFile(QStringLiteral("a.j2k"), file.mid(codestream))),
        QSizeF(21, 5));

    // The image offset is not part of the image.
    EXPECT_EQ(ImageSizeProbe::jpeg2000Size(codestreamHeader(110, 60, 10, 20)), QSizeF(100, 40));

    // Boxes in front of the header are skipped; a codestream box (length 0: to the end of the
    // file) ahead of any header box is read for its SIZ marker.
    const QByteArray signature = file.left(12);
    const QByteArray header = file.mid(12);
    EXPECT_EQ(ImageSizeProbe::jpeg2000Size(signature + box("xml ", QByteArray(3000, 'x')) + header),
        QSizeF(21, 5));
    EXPECT_EQ(ImageSizeProbe::jpeg2000Size(
                  signature + QByteArray("\0\0\0\0jp2c", 8) + codestreamHeader(640, 480, 0, 0)),
        QSizeF(640, 480));
}

TEST_F(ImageSizeProbeTest, PsdAndPsbHeaders)
{
    EXPECT_EQ(ImageSizeProbe::getImageSize(
                  writeFile(QStringLiteral("a.psd"), psdHeader(1, 640, 480) + QByteArray(64, 0))),
        QSizeF(640, 480));
    EXPECT_EQ(ImageSizeProbe::psdSize(psdHeader(2, 100000, 3)), QSizeF(100000, 3));
    // Beyond the PSD format's 30000 pixels, a foreign version, damaged reserved bytes.
    EXPECT_EQ(ImageSizeProbe::psdSize(psdHeader(1, 100000, 3)), kNoSize);
    EXPECT_EQ(ImageSizeProbe::psdSize(psdHeader(3, 64, 64)), kNoSize);
    QByteArray reserved = psdHeader(1, 64, 64);
    reserved[8] = 1;
    EXPECT_EQ(ImageSizeProbe::psdSize(reserved), kNoSize);
}

TEST_F(ImageSizeProbeTest, PdfTakesTheFirstPagesMediaBox)
{
    struct Case {
        const char* what;
        QByteArray data;
        QSizeF size;
    };
    const std::vector<Case> cases {
        { "own box", pdf("/MediaBox [ 10 20 210.5 120 ]"), { 200.5, 100 } },
        { "inherited from the page tree", pdf(""), { 612, 792 } },
        { "box as an indirect array", pdf("/MediaBox 9 0 R") + "9 0 obj\n[0 0 50 70]\nendobj\n",
            { 50, 70 } },
        // Without a trailer the first box written counts (here the second page's).
        { "no trailer", pdf("", false), { 300, 300 } },
        { "no box at all", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n", kNoSize },
        { "empty box", pdf("/MediaBox [0 0 0 0]"), { 612, 792 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageSizeProbe::pdfSize(c.data), c.size) << c.what;
    }
    EXPECT_EQ(ImageSizeProbe::getImageSize(writeFile(QStringLiteral("a.pdf"), cases[0].data)),
        QSizeF(200.5, 100));
}

// Every reference used to cost a search of the whole file: a file of references to objects
// that are not in plain text took minutes. The lookups are now indexed and capped.
TEST_F(ImageSizeProbeTest, PdfWithManyUnresolvableReferencesStillFindsItsBox)
{
    QByteArray references = "%PDF-1.5\n";
    for (int i = 0; i < 60000; ++i) {
        references += "/MediaBox " + QByteArray::number(i + 10) + " 0 R\n";
    }
    EXPECT_EQ(ImageSizeProbe::pdfSize(references + "/MediaBox [0 0 40 30]\n"), QSizeF(40, 30));

    // A box behind a reference still counts while lookups are left.
    const QByteArray indirect = "%PDF-1.5\n" + QByteArray("/MediaBox 7 0 R\n").repeated(60000)
        + "7 0 obj\n[0 0 50 70]\nendobj\n";
    EXPECT_EQ(ImageSizeProbe::pdfSize(indirect), QSizeF(50, 70));

    // Object definitions with odd spacing, a newer definition winning, a missing endobj.
    const QByteArray odd = "%PDF-1.4\n1  0\n obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                           "2 0 obj << /Kids [3 0 R] /MediaBox [0 0 1 1] >> endobj\n"
                           "3 0 obj << /MediaBox [0 0 5 5] >> endobj\n"
                           "3 0 obj << /MediaBox [0 0 8 6] >>\n"
                           "trailer << /Root 1 0 R >>\n";
    EXPECT_EQ(ImageSizeProbe::pdfSize(odd), QSizeF(8, 6));
}

TEST_F(ImageSizeProbeTest, PdfWrittenByQtMeasuresItsFirstPage)
{
    const QString path = m_dir.filePath(QStringLiteral("pages.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 50, 50), Qt::red);
        writer.setPageSize(QPageSize(QSizeF(400, 300), QPageSize::Point));
        writer.newPage();
        painter.fillRect(QRect(0, 0, 50, 50), Qt::blue);
    }
    EXPECT_EQ(ImageSizeProbe::getImageSize(path), QSizeF(200, 100));
}

TEST_F(ImageSizeProbeTest, UnreadableFilesMeasureNothing)
{
    const std::vector<QString> paths {
        QString(),
        m_dir.filePath(QStringLiteral("missing.png")),
        m_dir.path(),
        writeFile(QStringLiteral("empty.png"), {}),
        writeFile(QStringLiteral("text.png"), "not a picture at all, just some words\n"),
    };
    for (const QString& path : paths) {
        EXPECT_EQ(ImageSizeProbe::getImageSize(path), kNoSize) << path.toStdString();
    }
}

// A named pipe or device reached by a typed name or a link used to block the probe for ever.
TEST_F(ImageSizeProbeTest, SpecialFilesMeasureNothingAtOnce)
{
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = m_dir.filePath(QStringLiteral("link.jpg"));
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString deviceLink = m_dir.filePath(QStringLiteral("zero.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), deviceLink));
    for (const QString& path : { fifo, link, QStringLiteral("/dev/zero"), deviceLink }) {
        auto probing
            = std::async(std::launch::async, [path] { return ImageSizeProbe::getImageSize(path); });
        if (probing.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Release a reader blocked on the pipe so that the test can end.
            ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
            ADD_FAILURE() << "probing " << path.toStdString() << " blocked";
        }
        EXPECT_EQ(probing.get(), kNoSize) << path.toStdString();
    }
}

// Every cut through a header, and bytes of the header overwritten at random, must measure
// 0 x 0 or a size, never read past the data (the sanitizer build runs this suite too).
TEST_F(ImageSizeProbeTest, TruncatedOrDamagedHeadersAreSafe)
{
    QFile png(writeImage(QStringLiteral("p.png"), { 12, 8 }, PictureFormat::Png));
    QFile tiff(writeImage(QStringLiteral("p.tif"), { 12, 8 }, PictureFormat::Tiff));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly) && tiff.open(QIODevice::ReadOnly));
    const QByteArray jp2File = jp2(QSize(12, 8));
    const qsizetype jp2Header = jp2File.indexOf("ihdr") + 4 + 14;
    struct Case {
        const char* name;
        QByteArray data;
        // Cuts shorter than this lose the size.
        qsizetype headerBytes;
    };
    const std::vector<Case> cases {
        { "p.jp2", jp2File, jp2Header },
        { "p.j2k", codestreamHeader(12, 8, 0, 0), 42 + 3 },
        { "p.psd", psdHeader(1, 12, 8), 26 },
        { "p.pdf",
            "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
            "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
            "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 12 8] >> endobj\n"
            "trailer << /Root 1 0 R >>\n%%EOF\n",
            0 },
        { "p.png", png.readAll(), 24 },
        { "p.tif", tiff.readAll(), 0 },
    };
    // The decoders complain about every damaged file, through Qt and straight to stderr.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const int savedStderr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const QString name = QStringLiteral("cut_") + QLatin1String(c.name);
        for (qsizetype length = 0; length < std::min<qsizetype>(c.data.size(), 400); ++length) {
            const QSizeF size = ImageSizeProbe::getImageSize(writeFile(name, c.data.left(length)));
            if (length < c.headerBytes) {
                EXPECT_EQ(size, kNoSize) << c.name << " cut at " << length;
            } else {
                EXPECT_TRUE(size == kNoSize || size == QSizeF(12, 8))
                    << c.name << " cut at " << length;
            }
        }
        for (int round = 0; round < 300; ++round) {
            QByteArray damaged = c.data.left(400);
            for (int flips = 0; flips < 3; ++flips) {
                const auto at = static_cast<qsizetype>(random() % damaged.size());
                damaged[at] = static_cast<char>(random() & 0xff);
            }
            const QSizeF size = ImageSizeProbe::getImageSize(writeFile(name, damaged));
            EXPECT_TRUE(size.width() >= 0 && size.height() >= 0) << c.name;
        }
    }
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    close(devNull);
    qInstallMessageHandler(previous);
}

} // namespace
