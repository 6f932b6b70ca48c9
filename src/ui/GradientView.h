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

    // Fills the stops of the class and renders the gradient image at the view's present size.
    void makeGradation();
    void refresh() { makeGradation(); }

    // The gradient of `size` (points, truncated to whole pixels) at `angleDegrees`,
    // counter-clockwise from +x with y upwards: 270 runs from the top edge (first stop) to
    // the bottom edge (last stop), 0 from the left edge to the right edge.
    QImage createGradientImage(QSizeF size, double angleDegrees) const;

    const QList<StopRecord>& colorArray() const { return m_colorArray; }
    void setColorArray(const QList<StopRecord>& stops) { m_colorArray = stops; }
    const StopRecord& dict() const { return m_dict; }
    void setDict(const StopRecord& record) { m_dict = record; }
    const QImage& myImage() const { return m_myImage; }

    // The keys of a stop record.
    QString key1a() const { return m_key1a; }
    QString key1b() const { return m_key1b; }
    QString key1c() const { return m_key1c; }
    QString key1d() const { return m_key1d; }
    QString key1e() const { return m_key1e; }
    void setKey1a(const QString& key) { m_key1a = key; }
    void setKey1b(const QString& key) { m_key1b = key; }
    void setKey1c(const QString& key) { m_key1c = key; }
    void setKey1d(const QString& key) { m_key1d = key; }
    void setKey1e(const QString& key) { m_key1e = key; }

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
    QList<StopRecord> m_colorArray;
    StopRecord m_dict;
    QString m_key1a;
    QString m_key1b;
    QString m_key1c;
    QString m_key1d;
    QString m_key1e;
    QImage m_myImage;
    bool m_made = false;
};
