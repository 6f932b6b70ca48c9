#pragma once

#include "ui/GradientView.h"

// Amber at the lower left through orange to dark red, 60 degrees above the horizontal.
class AmberToRedGradient : public GradientView {
    Q_OBJECT

public:
    using GradientView::GradientView;

protected:
    QList<Stop> stops() const override;
    QSizeF imageSize() const override;
    double angle() const override { return 60; }
};
