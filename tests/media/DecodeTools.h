#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// Decoders the project does not write with, run as separate programs.

struct ToolRun {
    bool finished = false; // started and exited normally with status 0
    QByteArray output; // standard output
    QString problem; // why it did not finish, with its standard error
};

ToolRun runTool(const QString& program, const QStringList& arguments);

// ImageMagick's `identify -format <format>` of a file.
ToolRun identify(const QString& path, const QString& format);

// Pixels decoded by ImageMagick as RGBA8888 (unpremultiplied); null on failure.
QImage decodeWithImageMagick(const QString& path);

// Pixels decoded by OpenJPEG's opj_decompress (through a PNG in `scratchDir`); null on failure.
QImage decodeWithOpenJpeg(const QString& path, const QString& scratchDir);

// Mean absolute difference over the colour channels of two equally sized RGBA8888 images.
double meanAbsoluteError(const QImage& a, const QImage& b);
