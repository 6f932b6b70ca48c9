#pragma once

#include "ui/GradientView.h"

// Dark grey at the top and bottom edges, black across the middle.
class GreyEdgesGradient : public GradientView {
    Q_OBJECT

public:
    using GradientView::GradientView;

protected:
    QList<Stop> stops() const override;
    QSizeF imageSize() const override;
    double angle() const override { return 270; }
};
