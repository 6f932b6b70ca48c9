#pragma once

#include <QAbstractScrollArea>
#include <QPointF>
#include <QPointer>

// A scroll area whose visible area may be larger than its document. Positions are clip-view
// origins in document points with the origin at the document's bottom left and y upwards: an
// origin of (−80, 0) shows a 640-wide document in the middle of an 800-wide area.
// `viewPoint` is the centre of the visible area as a fraction of the document's size.
class ClipView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ClipView(QWidget* parent = nullptr);

    void setDocumentView(QWidget* document);
    QWidget* documentView() const { return m_document; }

    QPointF viewPoint() const { return m_viewPoint; }
    void setViewPoint(const QPointF& p)
    {
        m_viewPoint = p;
        m_viewPointChosen = true;
    }
    // Whether the part in view was chosen (scrolled to, or set) rather than left to placement.
    bool viewPointChosen() const { return m_viewPointChosen; }

    // The origin of the visible area in document coordinates (bottom left, y up).
    QPointF boundsOrigin() const { return m_origin; }

    // The origin actually used for a proposed one; updates viewPoint.
    virtual QPointF constrainScrollPoint(const QPointF& proposed);
    // Puts the document where this kind of clip view keeps it.
    virtual void place() = 0;

    // Rounds as the placement rules do: to single precision, half away from zero.
    static double roundPoint(double v);
    // One axis of a constrained origin: centred when the area is longer than the document,
    // otherwise kept within the document.
    static double constrainAxis(double proposed, double documentLength, double clipLength);

protected:
    // Moves the visible area to p (no constraint) and updates the scroll bars.
    void scrollToPoint(const QPointF& p);
    QSizeF documentSize() const;
    QSizeF clipSize() const;
    // viewPoint for the origin (x, y).
    void noteViewPoint(double x, double y);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void reflectScrolledClipView();

    QPointer<QWidget> m_document;
    QPointF m_viewPoint { 0, 0 };
    QPointF m_origin { 0, 0 };
    bool m_reflecting = false;
    bool m_viewPointChosen = false;
};
