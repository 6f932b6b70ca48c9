#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

#include <optional>

class QIODevice;

// A picture under the fireworks: read with a bound on its size, then fitted to a frame and
// dimmed, as premultiplied RGBA bytes the renderer lays under the light. Usable without an
// application object and from any thread.

enum class BackdropFit { Fill, Fit, Centre };

// "fill", "fit", "centre" (the stored names).
QString backdropFitName(BackdropFit fit);
std::optional<BackdropFit> backdropFitFromName(QStringView name);

// Where the picture lands in a frame, in frame pixels (it may overhang: fill crops).
struct BackdropPlacement {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Fill covers the frame (cropping the longer side), fit shows the whole picture (the
// background shows beside it), centre keeps the picture's own size times pixelScale
// (frame pixels per picture pixel). Always centred; nothing for an empty picture or frame.
BackdropPlacement placeBackdrop(
    QSize picture, QSize frame, BackdropFit fit, double pixelScale = 1.0);

// The brightness kept by a dimmer of `percent` (0 to 100, clamped): 1 at 0 %, 0 at 100 %.
float backdropDimFactor(int percent);

// The picture fitted into a frame and dimmed towards black, transparent where it does not
// reach: Format_RGBA8888_Premultiplied, frame size. A null image for an empty frame or picture.
QImage backdropFrame(
    const QImage& picture, QSize frame, BackdropFit fit, int dimPercent, double pixelScale = 1.0);
// The same for the part `part` (pixels, top-left origin) of a frame of size `whole`: a view
// that draws only what is on screen.
QImage backdropPart(const QImage& picture, QSize whole, QRect part, BackdropFit fit, int dimPercent,
    double pixelScale = 1.0);

struct DecodedBackdrop {
    enum class Outcome { Read, Unreadable, TooLarge };
    Outcome outcome = Outcome::Unreadable;
    QImage image; // when Read: EXIF orientation applied, premultiplied RGBA
    QSize size; // when TooLarge: the picture's size as its header says
};

class BackdropReader {
public:
    // Pictures above this many pixels are refused before any pixel is decoded.
    static constexpr qint64 kMaxPixels = 100'000'000;

    static DecodedBackdrop read(const QString& path);
    static DecodedBackdrop read(QIODevice* device);
};
