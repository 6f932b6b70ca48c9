#pragma once

#include "ui/RoundedPanelView.h"

// A rounded light panel.
class BackView1 : public RoundedPanelView {
    Q_OBJECT

public:
    using RoundedPanelView::RoundedPanelView;
};
