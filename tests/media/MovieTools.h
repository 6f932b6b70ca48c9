#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <map>
#include <string>

// Frames and checks for the movie writer's tests: ffprobe and ffmpeg read what it wrote.

// Frame `index` of a moving test stage (ARGB32_Premultiplied, opaque): soft coloured glows
// drawn additively on black, like sparks, over a band of smooth colour gradients.
QImage sparkFrame(int width, int height, int index);

// Frame `index` of glows with straight alpha (RGBA8888): transparent between the sparks,
// translucent at their rims, as an offline render with a transparent background gives.
QImage transparentSparkFrame(int width, int height, int index);

// `ffprobe -show_entries <entries> -of default=nw=1` of the first video stream: one
// "key=value" per line. Empty on failure, with the reason in `problem`.
std::map<std::string, std::string> probe(
    const QString& path, const QString& entries, QString* problem);

// One value per frame: `ffprobe -show_entries frame=<key>` in frame order.
QStringList probeFrames(const QString& path, const QString& key, QString* problem);

// Every frame decoded by ffmpeg into raw `pixelFormat` bytes ("rgb24", "rgba"), the YUV read
// as BT.709 limited range whatever the file says. `decoder` forces a decoder ("libvpx-vp9"
// for VP9's alpha) when not empty.
QByteArray decodeFrames(
    const QString& path, const QString& pixelFormat, const QString& decoder, QString* problem);

// Peak signal-to-noise ratio in dB of 8-bit samples; +infinity when equal.
double psnr(const QByteArray& a, const QByteArray& b);

// The bytes of `image` inside (0, 0, width, height) as packed RGB (premultiplied colour over
// black) or RGBA (premultiplied colour and alpha).
QByteArray packedRgb(const QImage& image, int width, int height);
QByteArray packedPremultipliedRgba(const QImage& image, int width, int height);
// Premultiplies packed straight RGBA bytes.
QByteArray premultiplied(const QByteArray& straightRgba);

// Offset of the first top-level box of this type in an ISO media file; -1 when absent.
qint64 topLevelBox(const QByteArray& file, const char type[4]);
