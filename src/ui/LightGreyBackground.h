/*
 * Differs from the base class only by the colour it returns.
 */
#pragma once

#include "ui/PlainBackgroundView.h"

// Light grey.
class LightGreyBackground : public PlainBackgroundView {
    Q_OBJECT

public:
    using PlainBackgroundView::PlainBackgroundView;
    QColor fillColor() const override;
};
