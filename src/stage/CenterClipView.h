#pragma once

#include "stage/ClipView.h"

// Keeps its document centred when the area is larger, and the same part of a larger document
// in view when the area changes size.
class CenterClipView : public ClipView {
    Q_OBJECT

public:
    explicit CenterClipView(QWidget* parent = nullptr);

    void centerView();
    void place() override { centerView(); }
};
