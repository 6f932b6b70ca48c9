/*
 * Overrides the colour alone and leaves drawing to the inherited paint event.
 */
#pragma once

#include "ui/PlainBackgroundView.h"

// Dark grey.
class BackgroundView5 : public PlainBackgroundView {
    Q_OBJECT

public:
    using PlainBackgroundView::PlainBackgroundView;
    QColor fillColor() const override;
};
