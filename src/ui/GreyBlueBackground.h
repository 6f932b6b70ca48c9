/*
 * Hands its one colour to the painting code in the base class.
 */
#pragma once

#include "ui/PlainBackgroundView.h"

// Greyish blue.
class GreyBlueBackground : public PlainBackgroundView {
    Q_OBJECT

public:
    using PlainBackgroundView::PlainBackgroundView;
    QColor fillColor() const override;
};
