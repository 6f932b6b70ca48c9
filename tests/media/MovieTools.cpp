/*
 * Draws repeatable test frames, inspects and decodes movies with ffprobe and ffmpeg, and compares
 * the pixels. A drawn frame is encoded by a test, read back through decodeFrames() as raw bytes,
 * and set against the packed form of the same drawing with psnr(). The functions that run a tool
 * return an empty result on failure and write `problem` only then, so it must point to a string.
 */
#include "MovieTools.h"

#include "DecodeTools.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Seeds the generator alike on each call and takes six numbers per glow, so glow i keeps its
// start, size, hue and direction in every frame and only `index` moves it. A drift draw of 0.75 at
// index 10 shifts it by 0.25 * 4 * 10 = 10 pixels; the limit is 2 pixels per frame on each axis.
void drawGlows(QPainter& painter, int width, int height, int index, int count)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        // Each glow drifts on its own straight path so that frames differ.
        const double x = unit(random) * width + (unit(random) - 0.5) * 4.0 * index;
        const double y = unit(random) * height + (unit(random) - 0.5) * 4.0 * index;
        const double radius = 2.0 + unit(random) * 7.0;
        QColor colour = QColor::fromHsvF(static_cast<float>(unit(random)), 0.5F, 1.0F);
        QRadialGradient glow(QPointF(x, y), radius);
        colour.setAlphaF(0.95F);
        glow.setColorAt(0.0, colour);
        colour.setAlphaF(0.0F);
        glow.setColorAt(1.0, colour);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
}

ToolRun ffprobe(const QString& path, const QStringList& arguments)
{
    QStringList all { QStringLiteral("-v"), QStringLiteral("error") };
    // The nw=1 writer option leaves out the section wrappers, giving the plain key=value lines
    // that probe() and probeFrames() parse.
    all << arguments << QStringLiteral("-of") << QStringLiteral("default=nw=1") << path;
    return runTool(QStringLiteral("ffprobe"), all);
}

} // namespace

QImage sparkFrame(int width, int height, int index)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // A band of gradients along the bottom, rising out of the black: smooth ramps show banding
    // and colour shifts.
    const int band = height / 3;
    const int top = height - band;
    for (int y = top; y < height; ++y) {
        // Runs from 0 on the band's first row to 255 on its last; max() avoids dividing by zero
        // when the band is one row high.
        const int rise = (y - top) * 255 / std::max(band - 1, 1);
        for (int x = 0; x < width; ++x) {
            const int r = x * 255 / std::max(width - 1, 1);
            image.setPixel(x, y, qRgb(r * rise / 255, rise * 3 / 4, (255 - r / 2) * rise / 255));
        }
    }
    QPainter painter(&image);
    // Plus adds overlapping glows up to full brightness, and the clip keeps them off the gradient
    // band.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setClipRect(0, 0, width, top);
    drawGlows(painter, width, top, index, width * top / 250);
    return image;
}

QImage transparentSparkFrame(int width, int height, int index)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawGlows(painter, width, height, index, width * height / 300);
    painter.end();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

std::map<std::string, std::string> probe(
    const QString& path, const QString& entries, QString* problem)
{
    const ToolRun run = ffprobe(path,
        { QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-count_frames"),
            QStringLiteral("-show_entries"), entries });
    std::map<std::string, std::string> values;
    if (!run.finished) {
        *problem = run.problem;
        return values;
    }
    for (const QByteArray& line : run.output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Skips the empty piece after the last newline. Values are split at the first '=', and a
        // repeated key keeps its last value.
        if (equals > 0) {
            values[line.left(equals).toStdString()] = line.mid(equals + 1).toStdString();
        }
    }
    return values;
}

QStringList probeFrames(const QString& path, const QString& key, QString* problem)
{
    const ToolRun run = ffprobe(path,
        { QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
            QStringLiteral("frame=") + key });
    QStringList values;
    if (!run.finished) {
        *problem = run.problem;
        return values;
    }
    const QByteArray prefix = key.toUtf8() + '=';
    for (const QByteArray& line : run.output.split('\n')) {
        if (line.startsWith(prefix)) {
            values << QString::fromUtf8(line.mid(prefix.size()));
        }
    }
    return values;
}

QByteArray decodeFrames(
    const QString& path, const QString& pixelFormat, const QString& decoder, QString* problem)
{
    QStringList arguments { QStringLiteral("-v"), QStringLiteral("error") };
    if (!decoder.isEmpty()) {
        // Must come before -i: ffmpeg applies options to the file that follows them, so later it
        // would choose an encoder.
        arguments << QStringLiteral("-c:v") << decoder;
    }
    // The matrix and range are stated outright, so the conversion does not rest on the movie's own
    // colour tags. The frames reach standard output back to back, without headers.
    arguments << QStringLiteral("-i") << path << QStringLiteral("-sws_flags")
              << QStringLiteral("bicubic+accurate_rnd+full_chroma_int") << QStringLiteral("-vf")
              << QStringLiteral("scale=in_color_matrix=bt709:in_range=tv,format=") + pixelFormat
              << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-");
    const ToolRun run = runTool(QStringLiteral("ffmpeg"), arguments);
    if (!run.finished) {
        *problem = run.problem;
        return {};
    }
    return run.output;
}

// Peak signal-to-noise ratio in decibels. Unequal or empty buffers give 0, which fails a minimum
// check, and identical ones give infinity instead of dividing by zero. A difference of 1 in every
// byte gives about 48.1.
double psnr(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const double d
            = double(static_cast<unsigned char>(a[i])) - static_cast<unsigned char>(b[i]);
        sum += d * d;
    }
    if (sum == 0.0) {
        return std::numeric_limits<double>::infinity();
    }
    return 10.0 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

// Colours come out premultiplied, as if laid over black. The rows carry no padding, and `width`
// and `height` must not exceed the image's own.
QByteArray packedRgb(const QImage& image, int width, int height)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray out;
    out.reserve(qsizetype(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            out.append(char(qRed(row[x]))).append(char(qGreen(row[x]))).append(char(qBlue(row[x])));
        }
    }
    return out;
}

QByteArray packedPremultipliedRgba(const QImage& image, int width, int height)
{
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QByteArray out;
    out.reserve(qsizetype(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        out.append(reinterpret_cast<const char*>(source.constScanLine(y)), qsizetype(width) * 4);
    }
    return out;
}

QByteArray premultiplied(const QByteArray& straightRgba)
{
    QByteArray out = straightRgba;
    for (qsizetype i = 0; i + 3 < out.size(); i += 4) {
        const int alpha = static_cast<unsigned char>(out[i + 3]);
        for (int c = 0; c < 3; ++c) {
            const int value = static_cast<unsigned char>(out[i + c]);
            // Adding 127 rounds to the nearest value: 3 at alpha 128 gives (384 + 127) / 255 = 2,
            // where plain division would give 1.
            out[i + c] = char((value * alpha + 127) / 255);
        }
    }
    return out;
}

// Returns the offset of the first box of this type, or -1. It steps from box to box by their
// big-endian sizes without looking inside them: after a 32-byte first box, the next is read at 32.
// A size of 1 means that the real size follows the type as 64 bits.
qint64 topLevelBox(const QByteArray& file, const char type[4])
{
    qint64 offset = 0;
    while (offset + 8 <= file.size()) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(file.constData() + offset);
        quint64 size = (quint64(bytes[0]) << 24) | (quint64(bytes[1]) << 16)
            | (quint64(bytes[2]) << 8) | bytes[3];
        if (std::memcmp(bytes + 4, type, 4) == 0) {
            return offset;
        }
        if (size == 1 && offset + 16 <= file.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i) {
                size = (size << 8) | bytes[i];
            }
        }
        // Size 0 marks a box that runs to the end of the file, so nothing follows it; other sizes
        // below 8 cannot even hold the box header.
        if (size < 8) {
            return -1;
        }
        offset += qint64(size);
    }
    return -1;
}
