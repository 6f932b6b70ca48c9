#pragma once

#include "stage/ClipView.h"

#include <QColor>

// Keeps its document at the top of the area when the area is taller than the document.
class TopAlignedClipView : public ClipView {
    Q_OBJECT

public:
    explicit TopAlignedClipView(QWidget* parent = nullptr);

    void topView();
    void place() override { topView(); }
    QPointF constrainScrollPoint(const QPointF& proposed) override;

    // The document takes the area's width (never less than it needs) and its own preferred
    // height, so a panel's content stays at the top and scrolls when the panel is short.
    void setDocumentFollowsWidth(bool follows);

    // What shows below a short document; a light blue unless set.
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitDocument();

    bool m_followsWidth = false;
    // With a followed width, how far the visible area's top lies below the document's top.
    double m_fromTop = 0;
    QColor m_background = QColor::fromRgbF(227.0F / 255.0F, 241.0F / 255.0F, 1.0F);
};
