#pragma once

#include "ui/GradientView.h"

// Pale blue from top to bottom, 356 × 6500 points.
class PaleBlueGradient : public GradientView {
    Q_OBJECT

public:
    using GradientView::GradientView;

protected:
    QList<Stop> stops() const override;
    QSizeF imageSize() const override;
    double angle() const override { return 270; }
};
