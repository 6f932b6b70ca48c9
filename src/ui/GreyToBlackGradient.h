#pragma once

#include "ui/GradientView.h"

// Mid grey at the top fading to black, a little lighter at the bottom; 6400 points wide so
// it covers any width.
class GreyToBlackGradient : public GradientView {
    Q_OBJECT

public:
    using GradientView::GradientView;

protected:
    QList<Stop> stops() const override;
    QSizeF imageSize() const override;
    double angle() const override { return 270; }
};
