#pragma once

#include "emitter/EmitterSliders.h"

#include <QColor>
#include <QObject>
#include <QUndoStack>

#include <array>

class ColorWell;
class FireworksController;
class QAbstractButton;
class QAction;
class QWidget;
class ToolbarController;

// Edit ▸ Undo and Redo for the display: slider moves, Reset, Load and background colour
// changes, each one step on a QUndoStack whose item texts name what they undo. Undoing puts
// the values back the way the original action put them: slider positions go to the sliders
// and the display (nothing is stored, as a move stores nothing), a colour goes to the well,
// the stage and the colour file. With a text field focused, the field's own undo acts instead
// (the menu asks isTextField()). The stack is unavailable while the emitter controls are (the
// movie dialog, a recording) and while a modal window is up.
class EditHistory : public QObject {
    Q_OBJECT

public:
    using Positions = std::array<float, kSliderCount>;

    // Watches the controls from now on; what they show now is the starting point. `undoItem`
    // and `redoItem` are kept enabled and titled.
    EditHistory(FireworksController& fire, QWidget& settingsPanel, ColorWell& colorWell,
        ToolbarController& toolbar, QAction& undoItem, QAction& redoItem);

    // Reset and Load act through these (button or menu item); each is one step.
    void watchReset(QAbstractButton& button, QAction& item);
    void watchLoad(QAbstractButton& button, QAction& item);

    QUndoStack& stack() { return m_stack; }
    // Whether the stack may act now: the sliders are enabled and no modal window is up.
    bool isAvailable() const;
    static bool isTextField(const QWidget* widget);

    // The menu's Undo and Redo: the focused text field's own, else the stack's.
    void undo();
    void redo();

    // Puts positions on the sliders and the display, as an undo does.
    void applyPositions(const Positions& positions);
    // Puts a colour on the well, the stage and the colour file, as a choice in the panel does.
    void applyColor(const QColor& color);

    Positions currentPositions() const;
    // The slider's name as the settings panel shows it ("Rate (Rockets)").
    QString sliderName(int index) const;

public slots:
    // Titles and enables the menu's two items for the state now.
    void updateItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sliderMoved(int index);
    void pushSnapshot(const QString& text);
    void colorChanged(const QColor& color);

    FireworksController& m_fire;
    QWidget& m_settingsPanel;
    ColorWell& m_colorWell;
    ToolbarController& m_toolbar;
    QAction& m_undoItem;
    QAction& m_redoItem;
    QUndoStack m_stack;
    // The positions and colour as the last step left them.
    Positions m_positions {};
    QColor m_color;
    // Counts knob presses and colour panel openings: steps of one drag or one panel merge.
    int m_dragSerial = 0;
    int m_panelSerial = 0;
    bool m_applying = false;
};
