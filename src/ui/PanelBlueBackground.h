#pragma once

#include "ui/PlainBackgroundView.h"

// Very pale blue, the colour of the rounded panels.
class PanelBlueBackground : public PlainBackgroundView {
    Q_OBJECT

public:
    using PlainBackgroundView::PlainBackgroundView;
    QColor fillColor() const override;
};
