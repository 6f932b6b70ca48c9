#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QWidget;
class StageView;

// The picture of the stage as the main window shows it: find the main window by its title,
// capture its content, bring the capture to points on a high-resolution display, and cut the
// stage out of it. Pictures take one snapshot per command, movies one per frame. GUI thread
// only.
class StageSnapshot {
public:
    // Where the stage sits in the main window, in points from its bottom-left corner.
    static constexpr double kStageLeft = 5;
    static constexpr double kStageBottom = 27;

    // Crops larger than this many pixels are refused (a typo of a stage size, not a stage).
    static constexpr double kMaxPixels = 8192.0 * 8192.0;

    // The main window: the last visible, not minimised top-level window titled appName; null
    // when there is none.
    static QWidget* findMainWindow(const QString& appName);

    // The window's content as it would paint now, at the screen's device pixels. Windows lying
    // over it are not in the capture.
    static QImage capture(QWidget& window);

    // True when any attached screen has more than one device pixel per point.
    static bool isRetina();

    // The image at half its size in pixels.
    static QImage halve(const QImage& image);

    // A new image of rect's size (rounded to whole pixels) showing that rectangle of the
    // image, with rect measured in pixels from the image's bottom-left corner, y upwards.
    // Whatever part lies outside the image stays transparent. Null for an empty rectangle or
    // one above kMaxPixels.
    static QImage crop(const QImage& image, const QRectF& rectFromBottomLeft);

    // True when a crop of this size in points is refused (empty or above kMaxPixels).
    static bool refused(const QSizeF& stageSize);

    // The whole chain for a stage of stageSize points; halve says whether the capture is
    // halved (isRetina() in the application). The size is checked first, so a refused size
    // costs nothing. When part of the stage lies outside the window's visible area (a stage
    // larger than the screen), the picture comes from the stage's own rendering instead,
    // at one pixel per point, transparent where the crop goes beyond the stage.
    static QImage ofWindow(QWidget& window, const QSizeF& stageSize, bool halve);

    // The bottom-left stageSize points of the stage, rendered afresh; null when refused.
    static QImage ofStage(const StageView& stage, const QSizeF& stageSize);

    // The chain from the window lookup on; null when the main window is not found.
    static QImage take(const QString& appName, const QSizeF& stageSize);
};
