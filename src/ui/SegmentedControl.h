#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QToolButton;

// A row of joined, mutually exclusive segments, one of them selected. Only a click sends
// segmentClicked; selecting a segment from code sends nothing.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    // Replaces the segments by one per label; segment 0 becomes the selected one.
    void setLabels(const QStringList& labels);
    int segmentCount() const;

    // The selected segment, or -1 when there are no segments.
    int selectedSegment() const;
    void setSelectedSegment(int index);

    QToolButton* segment(int index) const;

signals:
    void segmentClicked(int index);

private:
    QButtonGroup* m_group;
};
