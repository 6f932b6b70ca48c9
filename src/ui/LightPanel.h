#pragma once

#include "ui/RoundedPanelView.h"

// A rounded light panel.
class LightPanel : public RoundedPanelView {
    Q_OBJECT

public:
    using RoundedPanelView::RoundedPanelView;
};
