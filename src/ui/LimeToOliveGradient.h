#pragma once

#include "ui/GradientView.h"

// Lime green at the top to olive green at the bottom.
class LimeToOliveGradient : public GradientView {
    Q_OBJECT

public:
    using GradientView::GradientView;

protected:
    QList<Stop> stops() const override;
    QSizeF imageSize() const override;
    double angle() const override { return 270; }
};
