#pragma once

#include <QObject>
#include <QString>

class CenterClipView;
class QLineEdit;
class QWidget;
class StageSizeModel;

// The stage size from the toolbar's two fields: every keystroke is checked (black valid, red
// invalid) and as soon as both fields hold valid sizes the main window is resized around the
// stage, keeping its top-left corner, as far as the screen's available area holds it. Every
// change of the fields' text goes to the stage-size model, which everyone else asks.
class StageSize : public QObject {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 480;
    static constexpr int kMinimumHeight = 320;

    // With a clip view the new size is asked of it, so that the stage keeps following the
    // window afterwards; without one the stage is resized directly.
    StageSize(QWidget& window, QWidget& stage, QLineEdit& widthField, QLineEdit& heightField,
        StageSizeModel& model, CenterClipView* clip = nullptr);

    // True when text is a whole number without sign or leading zero ("^[1-9][0-9]*$"), or
    // exactly "0" when zero is allowed.
    static bool isInteger(const QString& text, bool zeroAllowed);

    bool validateWidth() const;
    bool validateHeight() const;

    // Applies both fields when both are valid.
    void setFireworksViewSize();

    // A field's text changed by the user.
    void controlTextDidChange(QLineEdit* field);

    // The fields show the stage's size, rounded; not an edit. Also runs whenever the stage
    // is resized, so fields and stage always agree.
    void showStageSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The window was resized around a new stage size; its frame should be stored.
    void stageResized();

private:
    static bool validSize(const QString& text, int minimum);
    // Normal text when valid, red when not; the "invalid" property lets style sheets follow.
    static void colour(QLineEdit& field, bool valid);

    QWidget& m_window;
    QWidget& m_stage;
    QLineEdit& m_width;
    QLineEdit& m_height;
    StageSizeModel& m_model;
    CenterClipView* m_clip;
};
