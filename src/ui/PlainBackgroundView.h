#pragma once

#include <QColor>
#include <QWidget>

// A background filled with one colour; the widgets inside it draw over the fill.
class PlainBackgroundView : public QWidget {
    Q_OBJECT

public:
    explicit PlainBackgroundView(QWidget* parent = nullptr);

    virtual QColor fillColor() const = 0;

    // A component of n/255, as single precision.
    static float component(int n) { return static_cast<float>(n) / 255.0F; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
