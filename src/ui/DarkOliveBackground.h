/*
 * Leaves construction and painting to the base class and overrides the colour.
 */
#pragma once

#include "ui/PlainBackgroundView.h"

// Dark olive.
class DarkOliveBackground : public PlainBackgroundView {
    Q_OBJECT

public:
    using PlainBackgroundView::PlainBackgroundView;
    QColor fillColor() const override;
};
