#pragma once

#include <QSlider>

// A slider whose position is a single-precision number, as the emitter mapping reads it.
//
// The knob moves in steps of 1 / stepsPerUnit, but a position set in code is kept exactly
// (a stored 12.5 reads back as 12.5 whatever the step), clamped to the range like any slider.
// Only knob moves (drag, keys, wheel, setValue) report userMoved(); setFloatValue() is silent,
// so a reset or a load can set all sliders and apply them once.
class EmitterSlider : public QSlider {
    Q_OBJECT
    Q_PROPERTY(int stepsPerUnit READ stepsPerUnit WRITE setStepsPerUnit)
    Q_PROPERTY(double floatMinimum READ floatMinimum WRITE setFloatMinimum)
    Q_PROPERTY(double floatMaximum READ floatMaximum WRITE setFloatMaximum)

public:
    explicit EmitterSlider(QWidget* parent = nullptr);

    float floatValue() const { return m_position; }
    // Clamps to the range; NaN goes to the minimum.
    void setFloatValue(float position);
    void setIntValue(int position) { setFloatValue(static_cast<float>(position)); }

    int stepsPerUnit() const { return m_stepsPerUnit; }
    void setStepsPerUnit(int steps);
    double floatMinimum() const { return m_minimum; }
    void setFloatMinimum(double minimum);
    double floatMaximum() const { return m_maximum; }
    void setFloatMaximum(double maximum);

signals:
    // The user moved the knob; floatValue() holds the new position.
    void userMoved();
    // Any change of the position, also from code.
    void floatValueChanged(float position);

private:
    void knobChanged(int value);
    void updateRange();
    void showPosition();

    float m_position = 0.0F;
    int m_stepsPerUnit = 1;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    bool m_settingKnob = false;
};
