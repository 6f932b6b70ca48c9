#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QWidget>

// A background that paints a fixed linear colour gradient. The gradient is rendered once
// into an image, when the view is first laid out and shown (or by refresh()); later size
// changes do not redraw it, so a larger view leaves the rest unpainted and a smaller one
// shows the image's bottom-left part. Subclasses give the stops, the image size and the angle.
class GradientView : public QWidget {
    Q_OBJECT

public:
    // One colour stop: the five keys map to texts. Red, green and blue are whole numbers
    // 0…255, alpha a whole-number percentage 0…100, position a fraction 0…1 along the
    // gradient. A text that is not a number reads as 0.
    using StopRecord = QMap<QString, QString>;

    explicit GradientView(QWidget* parent = nullptr);

    // The keys of a stop record.
    static constexpr const char* kRedKey = "red";
    static constexpr const char* kGreenKey = "green";
    static constexpr const char* kBlueKey = "blue";
    static constexpr const char* kAlphaKey = "alpha";
    static constexpr const char* kPositionKey = "position";

    // Fills the stops of the class and renders the gradient image at the view's present size.
    void renderGradient();

    // The gradient of `size` (points, truncated to whole pixels) at `angleDegrees`,
    // counter-clockwise from +x with y upwards: 270 runs from the top edge (first stop) to
    // the bottom edge (last stop), 0 from the left edge to the right edge.
    QImage createGradientImage(QSizeF size, double angleDegrees) const;

    // The stops as renderGradient() last filled them, in gradient order; createGradientImage
    // draws these.
    const QList<StopRecord>& stopRecords() const { return m_stopRecords; }
    void setStopRecords(const QList<StopRecord>& stops) { m_stopRecords = stops; }
    const QImage& gradientImage() const { return m_gradientImage; }

protected:
    struct Stop {
        const char* red;
        const char* green;
        const char* blue;
        const char* alpha;
        const char* position;
    };
    // The stops in gradient order.
    virtual QList<Stop> stops() const = 0;
    // The image size; the view's own size where the class takes its width or height.
    virtual QSizeF imageSize() const = 0;
    virtual double angle() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<StopRecord> m_stopRecords;
    QImage m_gradientImage;
    bool m_made = false;
};
