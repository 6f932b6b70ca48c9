/*
 * Builds a row of checkable tool buttons in an exclusive button group, where each button's id is
 * its position. The group holds the selection, so queries and changes go through it by id. Clicks
 * are passed on from the group, and setLabels() rebuilds the whole row.
 */
#include "ui/SegmentedControl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

// Joined segments: only the outer corners are rounded, the selected one is lit.
QString segmentStyle(bool first, bool last)
{
    // A lone segment is both first and last, so all four corners are rounded.
    const QString left = first ? QStringLiteral("5px") : QStringLiteral("0px");
    const QString right = last ? QStringLiteral("5px") : QStringLiteral("0px");
    return QStringLiteral(
        "QToolButton { background: #3a3c41; color: #d9dadf; border: 1px solid #1b1c1f;"
        " border-top-left-radius: %1; border-bottom-left-radius: %1;"
        " border-top-right-radius: %2; border-bottom-right-radius: %2;"
        " padding: 0px 6px; font-weight: 600; }"
        "QToolButton:hover { background: #45484e; }"
        "QToolButton:checked { background: #e08a2c; color: #16171a; }"
        "QToolButton:disabled { color: #707277; }")
        .arg(left, right);
}

} // namespace

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    // idClicked comes from clicks, not from setChecked(), which keeps selection from code silent.
    // Clicking the segment already selected still sends it.
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::segmentClicked);
    setLabels({ QStringLiteral("0"), QStringLiteral("1") });
}

void SegmentedControl::setLabels(const QStringList& labels)
{
    // buttons() returns a list of its own, so removing from the group inside the loop is fine.
    // Deletion is immediate, so a directly connected segmentClicked handler must not call this:
    // the clicked button would still be in use.
    for (QAbstractButton* button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QToolButton(this);
        // The prefix is the control's name at this moment; the constructor's segments get none,
        // and a later rename does not reach existing segments.
        button->setObjectName(objectName() + QStringLiteral("Segment%1").arg(i));
        button->setText(labels.at(i));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::TabFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setStyleSheet(segmentStyle(i == 0, i == labels.size() - 1));
        // The explicit id makes positions and ids agree; without it the group would assign
        // negative ids.
        m_group->addButton(button, i);
        layout()->addWidget(button);
    }
    // With no labels there is no button 0, and this does nothing.
    setSelectedSegment(0);
}

int SegmentedControl::segmentCount() const
{
    return static_cast<int>(m_group->buttons().size());
}

int SegmentedControl::selectedSegment() const
{
    return m_group->checkedId();
}

void SegmentedControl::setSelectedSegment(int index)
{
    // An index without a segment leaves the selection as it was.
    if (QAbstractButton* button = m_group->button(index); button != nullptr) {
        // The exclusive group unchecks the previous segment by itself.
        button->setChecked(true);
    }
}

QToolButton* SegmentedControl::segment(int index) const
{
    // Gives null for an index without a segment, since casting a null pointer yields null.
    return qobject_cast<QToolButton*>(m_group->button(index));
}
