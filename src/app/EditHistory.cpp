/*
 * Records slider and background colour changes as commands on a QUndoStack and replays them.
 * m_positions and m_color hold the last known state; a change reported by a control is compared
 * with them, and a difference is pushed as a before and after pair. Undo and redo come back
 * through applyPositions and applyColor, which set m_applying so that the controls' own signals
 * record nothing new. Every move of the stack index refreshes the two menu items through
 * updateItems.
 */
#include "app/EditHistory.h"

#include "app/ToolbarController.h"
#include "emitter/EmitterSlider.h"
#include "emitter/FireworksController.h"
#include "ui/ColorWell.h"
#include "ui/Strings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUndoCommand>

namespace {

// Commands that merge: one knob drag, one session of the colour panel.
constexpr int kSliderDragId = 1;
constexpr int kColorSessionId = 2;

class PositionsCommand : public QUndoCommand {
public:
    PositionsCommand(EditHistory& history, const EditHistory::Positions& before,
        const EditHistory::Positions& after, const QString& text, int slider, int dragSerial)
        : QUndoCommand(text)
        , m_history(history)
        , m_before(before)
        , m_after(after)
        , m_slider(slider)
        , m_dragSerial(dragSerial)
    {
    }

    // The stack never merges a command whose id is -1, so key and wheel moves, Reset and Load (all
    // with serial 0) stay separate steps.
    int id() const override { return m_dragSerial > 0 ? kSliderDragId : -1; }

    bool mergeWith(const QUndoCommand* other) override
    {
        // The stack calls mergeWith only for equal ids, and kSliderDragId is returned by this
        // class alone, so the cast holds.
        const auto* next = static_cast<const PositionsCommand*>(other);
        if (next->m_slider != m_slider || next->m_dragSerial != m_dragSerial) {
            return false;
        }
        // m_before stays that of the first move. In one drag from 10 over 12 to 15, the pairs 10
        // to 12 and 12 to 15 become 10 to 15; back at 10 the command turns obsolete and the stack
        // deletes it.
        m_after = next->m_after;
        // A drag back to where it started is no step.
        setObsolete(m_after == m_before);
        return true;
    }

    void undo() override { m_history.applyPositions(m_before); }

    void redo() override
    {
        // The first redo is the push: the user's action has put the positions there already.
        if (m_pushed) {
            m_history.applyPositions(m_after);
        }
        m_pushed = true;
    }

private:
    EditHistory& m_history;
    EditHistory::Positions m_before;
    EditHistory::Positions m_after;
    int m_slider;
    int m_dragSerial;
    bool m_pushed = false;
};

class ColorCommand : public QUndoCommand {
public:
    ColorCommand(EditHistory& history, const QColor& before, const QColor& after, int session)
        : QUndoCommand(Strings::text("undoBackgroundColour"))
        , m_history(history)
        , m_before(before)
        , m_after(after)
        , m_session(session)
    {
    }

    // Always the same id, so neighbouring colour steps are always offered for merging and the
    // session number decides. A slider step between two picks keeps them apart, since only the
    // command on top of the stack is asked.
    int id() const override { return kColorSessionId; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const ColorCommand*>(other);
        if (next->m_session != m_session) {
            return false;
        }
        m_after = next->m_after;
        // Cancelling the panel goes back to the colour it opened with.
        setObsolete(m_after == m_before);
        return true;
    }

    void undo() override { m_history.applyColor(m_before); }

    void redo() override
    {
        // push() calls redo() at once, when the well already shows the colour, so that first call
        // only sets the flag.
        if (m_pushed) {
            m_history.applyColor(m_after);
        }
        m_pushed = true;
    }

private:
    EditHistory& m_history;
    QColor m_before;
    QColor m_after;
    int m_session;
    bool m_pushed = false;
};

} // namespace

// currentPositions() runs inside the initialiser list and reads m_fire, so m_fire must stay
// declared before m_positions.
EditHistory::EditHistory(FireworksController& fire, QWidget& settingsPanel, ColorWell& colorWell,
    ToolbarController& toolbar, QAction& undoItem, QAction& redoItem)
    : m_fire(fire)
    , m_settingsPanel(settingsPanel)
    , m_colorWell(colorWell)
    , m_toolbar(toolbar)
    , m_undoItem(undoItem)
    , m_redoItem(redoItem)
    , m_positions(currentPositions())
    , m_color(colorWell.color())
{
    for (int i = 0; i < kSliderCount; ++i) {
        EmitterSlider* slider = m_fire.slider(static_cast<SliderId>(i));
        if (slider == nullptr) {
            continue;
        }
        connect(slider, &EmitterSlider::userMoved, this, [this, i] { sliderMoved(i); });
        // The count is 1 or more once a knob has been pressed, which leaves 0 free to mean "not a
        // drag".
        connect(slider, &QAbstractSlider::sliderPressed, this, [this] { ++m_dragSerial; });
        // The sliders are locked and unlocked together: one of them tells.
        if (i == 0) {
            // A widget sends an event but no signal when it is enabled or disabled, hence the
            // filter.
            slider->installEventFilter(this);
        }
    }
    // After the well's own connection has opened the panel.
    connect(&m_colorWell, &QAbstractButton::clicked, this, [this] { ++m_panelSerial; });
    connect(&m_colorWell, &ColorWell::colorChanged, this, &EditHistory::colorChanged);

    connect(&m_stack, &QUndoStack::indexChanged, this, &EditHistory::updateItems);
    connect(qApp, &QApplication::focusChanged, this, &EditHistory::updateItems);
    updateItems();
}

// Call this after the reset's own connections are made, since Qt runs slots in the order they were
// connected. The state before the reset needs no capture: m_positions still holds it.
void EditHistory::watchReset(QAbstractButton& button, QAction& item)
{
    // Connected after the reset itself: the sliders show its result by then.
    const auto reset = [this] { pushSnapshot(Strings::text("undoReset")); };
    connect(&button, &QAbstractButton::clicked, this, reset);
    connect(&item, &QAction::triggered, this, reset);
}

void EditHistory::watchLoad(QAbstractButton& button, QAction& item)
{
    const auto load = [this] { pushSnapshot(Strings::text("undoLoad")); };
    connect(&button, &QAbstractButton::clicked, this, load);
    connect(&item, &QAction::triggered, this, load);
}

bool EditHistory::isAvailable() const
{
    // A missing slider counts as enabled, so only a modal window can then block the stack.
    const EmitterSlider* slider = m_fire.slider(SliderId::RocketHeight);
    return (slider == nullptr || slider->isEnabled())
        && QApplication::activeModalWidget() == nullptr;
}

// Null gives false, which updateItems needs when nothing has the focus. A read-only field does not
// count, so the stack stays in charge there.
bool EditHistory::isTextField(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget); line != nullptr) {
        return !line->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget); text != nullptr) {
        return !text->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget); plain != nullptr) {
        return !plain->isReadOnly();
    }
    return false;
}

void EditHistory::undo()
{
    // Asked again at the moment of use, because the items' enabled state is only as fresh as the
    // last updateItems(). The focus plays no part here.
    if (isAvailable() && m_stack.canUndo()) {
        m_stack.undo();
    }
}

void EditHistory::redo()
{
    if (isAvailable() && m_stack.canRedo()) {
        m_stack.redo();
    }
}

EditHistory::Positions EditHistory::currentPositions() const
{
    Positions positions {};
    for (int i = 0; i < kSliderCount; ++i) {
        const EmitterSlider* slider = m_fire.slider(static_cast<SliderId>(i));
        // A missing slider reads as 0 each time, so it never makes two snapshots differ.
        positions.at(static_cast<std::size_t>(i)) = slider != nullptr ? slider->floatValue() : 0.0F;
    }
    return positions;
}

QString EditHistory::sliderName(int index) const
{
    const char* outlet = kSliders.at(static_cast<std::size_t>(index)).outlet;
    const auto* label
        = m_settingsPanel.findChild<QLabel*>(QLatin1String(outlet) + QLatin1String("Label"));
    QString name = label != nullptr ? label->text() : QString::fromLatin1(outlet);
    const EmitterSlider* slider = m_fire.slider(static_cast<SliderId>(index));
    // Climbs from the slider to the nearest enclosing group box; without one, the name stays bare.
    for (const QWidget* w = slider; w != nullptr; w = w->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(w); group != nullptr) {
            name = QStringLiteral("%1 (%2)").arg(name, group->title());
            break;
        }
    }
    return name;
}

void EditHistory::applyPositions(const Positions& positions)
{
    m_applying = true;
    for (int i = 0; i < kSliderCount; ++i) {
        if (EmitterSlider* slider = m_fire.slider(static_cast<SliderId>(i)); slider != nullptr) {
            slider->setFloatValue(positions.at(static_cast<std::size_t>(i)));
        }
    }
    m_fire.slidersMoved();
    // sliderMoved copies this array and changes one entry. Left stale, the next move of another
    // slider would record the undone values as current.
    m_positions = positions;
    m_applying = false;
}

void EditHistory::applyColor(const QColor& color)
{
    m_applying = true;
    m_colorWell.setColor(color);
    // The stage takes it and the colour file keeps it, as for a colour the user picks.
    m_toolbar.backgroundColorChanged();
    m_color = color;
    m_applying = false;
}

void EditHistory::sliderMoved(int index)
{
    if (m_applying) {
        return;
    }
    Positions after = m_positions;
    // Not checked for null: the constructor connects only sliders that exist.
    const EmitterSlider* slider = m_fire.slider(static_cast<SliderId>(index));
    after.at(static_cast<std::size_t>(index)) = slider->floatValue();
    if (after == m_positions) {
        return;
    }
    // Knob moves of one drag are one step; key and wheel moves are a step each.
    const int serial = slider->isSliderDown() ? m_dragSerial : 0;
    const Positions before = m_positions;
    m_positions = after;
    m_stack.push(new PositionsCommand(*this, before, after,
        Strings::text("undoMoveSlider").arg(sliderName(index)), index, serial));
}

// Compares all sliders at once, so a Reset or Load that changes nothing adds no step. Slider -1
// and serial 0 mark the command as belonging to no drag.
void EditHistory::pushSnapshot(const QString& text)
{
    const Positions after = currentPositions();
    if (after == m_positions) {
        return;
    }
    const Positions before = m_positions;
    m_positions = after;
    m_stack.push(new PositionsCommand(*this, before, after, text, -1, 0));
}

void EditHistory::colorChanged(const QColor& color)
{
    if (m_applying || color == m_color) {
        return;
    }
    const QColor before = m_color;
    m_color = color;
    // m_panelSerial is the session: picks made between two clicks on the well share a number and
    // can merge.
    m_stack.push(new ColorCommand(*this, before, color, m_panelSerial));
}

void EditHistory::updateItems()
{
    const QString undo = Strings::text("makeMenuEditUndo");
    const QString redo = Strings::text("makeMenuEditRedo");
    if (isTextField(QApplication::focusWidget())) {
        // The field's own undo and redo.
        m_undoItem.setText(undo);
        m_redoItem.setText(redo);
        // Both are enabled without asking whether the field has anything to undo.
        m_undoItem.setEnabled(true);
        m_redoItem.setEnabled(true);
        return;
    }
    const bool available = isAvailable();
    m_undoItem.setEnabled(available && m_stack.canUndo());
    m_redoItem.setEnabled(available && m_stack.canRedo());
    m_undoItem.setText(m_stack.canUndo() ? undo + QLatin1Char(' ') + m_stack.undoText() : undo);
    m_redoItem.setText(m_stack.canRedo() ? redo + QLatin1Char(' ') + m_stack.redoText() : redo);
}

bool EditHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        updateItems();
    }
    // The base class returns false, so the event still reaches the slider.
    return QObject::eventFilter(watched, event);
}
