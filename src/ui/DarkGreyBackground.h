/*
 * Supplies the colour that the base class's paint event asks for.
 */
#pragma once

#include "ui/PlainBackgroundView.h"

// Dark grey.
class DarkGreyBackground : public PlainBackgroundView {
    Q_OBJECT

public:
    using PlainBackgroundView::PlainBackgroundView;
    QColor fillColor() const override;
};
