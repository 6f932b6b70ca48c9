#pragma once

#include "stage/ClipView.h"

// Keeps its document centred when the area is larger. A larger document shows its bottom centre
// (where the rockets start) until the user scrolls; from then on the same part of it stays in
// view when the area changes size.
class CenterClipView : public ClipView {
    Q_OBJECT

public:
    explicit CenterClipView(QWidget* parent = nullptr);

    void centerView();
    void place() override { centerView(); }

    // The document follows the area's size, but a size asked for with requestDocumentSize()
    // holds exactly while the area is smaller than it (a window the screen cannot fit shows
    // the document's centre) and is let go once the area, changed since, has reached it.
    void setTracksAreaSize(bool tracks);
    void requestDocumentSize(const QSize& size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followArea();

    bool m_tracks = false;
    QSize m_requested;
    QSize m_areaAtRequest;
};
