/*
 * Adds one colour to the base class, which does the painting.
 */
#pragma once

#include "ui/PlainBackgroundView.h"

// Dark olive.
class BackgroundView4 : public PlainBackgroundView {
    Q_OBJECT

public:
    using PlainBackgroundView::PlainBackgroundView;
    QColor fillColor() const override;
};
