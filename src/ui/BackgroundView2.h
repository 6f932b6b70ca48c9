/*
 * Supplies just a colour; construction and painting come from the base class.
 */
#pragma once

#include "ui/PlainBackgroundView.h"

// Greyish blue.
class BackgroundView2 : public PlainBackgroundView {
    Q_OBJECT

public:
    using PlainBackgroundView::PlainBackgroundView;
    // Queried again on each paint, so no colour is cached.
    QColor fillColor() const override;
};
