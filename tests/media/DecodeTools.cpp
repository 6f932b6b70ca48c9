/*
 * Decodes pictures with outside command line tools, so that tests can compare files with a decoder
 * other than the program's own. runTool starts a tool and waits for it, and the other functions
 * build on it: one route takes raw pixels from standard output, the other goes through a PNG in a
 * scratch folder. A failed decode comes back as a null image, which callers must check before they
 * measure with meanAbsoluteError.
 */
#include "DecodeTools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <cstring>

ToolRun runTool(const QString& program, const QStringList& arguments)
{
    ToolRun run;
    // Looked up first, so that a missing tool gets its own message instead of looking like a
    // failed run.
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty()) {
        run.problem = program + QStringLiteral(" is not installed (see scripts/packages.txt)");
        return run;
    }
    QProcess process;
    process.start(executable, arguments);
    if (!process.waitForFinished(30000)) {
        run.problem = program + QStringLiteral(" did not finish");
        // The second wait lets the killed process end before the QProcess object is destroyed.
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.output = process.readAllStandardOutput();
    // Both conditions are needed, since the exit code means nothing after a crash.
    run.finished = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.finished) {
        run.problem = program + QStringLiteral(" failed: ")
            + QString::fromLocal8Bit(process.readAllStandardError());
    }
    return run;
}

ToolRun identify(const QString& path, const QString& format)
{
    return runTool(QStringLiteral("identify"), { QStringLiteral("-format"), format, path });
}

QImage decodeWithImageMagick(const QString& path)
{
    const ToolRun size = identify(path, QStringLiteral("%w %h"));
    // Output such as "40 20" splits into exactly two fields; any other number of fields gives a
    // null image.
    const QList<QByteArray> fields = size.output.split(' ');
    if (!size.finished || fields.size() != 2) {
        return {};
    }
    const int width = fields[0].toInt();
    const int height = fields[1].toInt();
    const ToolRun pixels = runTool(QStringLiteral("convert"),
        { path, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-") });
    // The exact length is what keeps the row copies below within the output: 40x20 must give 3200
    // bytes. Multiplying as qsizetype avoids an int overflow for large pictures.
    if (!pixels.finished || pixels.output.size() != qsizetype { width } * height * 4) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.scanLine(y), pixels.output.constData() + qsizetype { y } * width * 4,
            static_cast<size_t>(width) * 4);
    }
    return image;
}

QImage decodeWithOpenJpeg(const QString& path, const QString& scratchDir)
{
    // Built from the source's base name, so "a.b.jp2" becomes "a.b-decoded.png", and two sources
    // with the same base name share one file in the folder.
    const QString png
        = QDir(scratchDir)
              .filePath(QFileInfo(path).completeBaseName() + QStringLiteral("-decoded.png"));
    const ToolRun run = runTool(QStringLiteral("opj_decompress"),
        { QStringLiteral("-i"), path, QStringLiteral("-o"), png });
    if (!run.finished) {
        return {};
    }
    return QImage(png).convertToFormat(QImage::Format_RGBA8888);
}

// Both images need four bytes per pixel, and b must be at least as large as a, because a's size
// drives the loops. Alpha is left out. The result runs from 0 to 255: a single pixel that is off
// by 3 in one channel gives 3 / 3 = 1. An image without pixels would divide zero by zero.
double meanAbsoluteError(const QImage& a, const QImage& b)
{
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        for (int x = 0; x < a.width() * 4; x += 4) {
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(pa[x + c] - pb[x + c]);
            }
        }
    }
    return sum / (3.0 * a.width() * a.height());
}
