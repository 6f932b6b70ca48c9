#pragma once

#include "ui/PlainBackgroundView.h"

// A light panel with rounded corners (radius 6) and a thin translucent blue border.
class RoundedPanelView : public PlainBackgroundView {
    Q_OBJECT

public:
    static constexpr double kCornerRadius = 6.0;
    static constexpr double kBorderWidth = 1.0;

    explicit RoundedPanelView(QWidget* parent = nullptr);

    QColor fillColor() const override;
    static QColor borderColor();

protected:
    void paintEvent(QPaintEvent* event) override;
};
