#pragma once

#include "ui/RoundedPanelView.h"

// A rounded light panel.
class BackView2 : public RoundedPanelView {
    Q_OBJECT

public:
    using RoundedPanelView::RoundedPanelView;
};
