#pragma once

#include "stage/ClipView.h"

// Keeps its document at the top of the area when the area is taller than the document.
class SideClipview : public ClipView {
    Q_OBJECT

public:
    explicit SideClipview(QWidget* parent = nullptr);

    void topView();
    void place() override { topView(); }
    QPointF constrainScrollPoint(const QPointF& proposed) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
