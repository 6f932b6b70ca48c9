#pragma once

#include "ui/PlainBackgroundView.h"

// Very pale blue, the colour of the rounded panels.
class BackgroundView3 : public PlainBackgroundView {
    Q_OBJECT

public:
    using PlainBackgroundView::PlainBackgroundView;
    QColor fillColor() const override;
};
