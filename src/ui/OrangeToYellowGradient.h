#pragma once

#include "ui/GradientView.h"

// Orange at the left to yellow, a band 230 points wide.
class OrangeToYellowGradient : public GradientView {
    Q_OBJECT

public:
    using GradientView::GradientView;

protected:
    QList<Stop> stops() const override;
    QSizeF imageSize() const override;
    double angle() const override { return 0; }
};
