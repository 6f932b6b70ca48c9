/*
 * Keeps an exact float position beside the slider's integer knob. Positions set in code move the
 * knob to the nearest step, while knob moves overwrite the position and also emit userMoved(). The
 * m_settingKnob flag tells the two apart.
 */
#include "emitter/EmitterSlider.h"

#include <algorithm>
#include <cmath>

EmitterSlider::EmitterSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTracking(true);
    updateRange();
    connect(this, &QAbstractSlider::valueChanged, this, &EmitterSlider::knobChanged);
}

void EmitterSlider::setFloatValue(float position)
{
    const auto lo = static_cast<float>(m_minimum);
    const auto hi = static_cast<float>(m_maximum);
    const float clamped = std::isnan(position) ? lo : std::clamp(position, lo, hi);
    const bool changed = clamped != m_position;
    m_position = clamped;
    showPosition();
    if (changed) {
        emit floatValueChanged(m_position);
    }
}

// Values below 1 become 1, which keeps knobChanged() from dividing by zero.
void EmitterSlider::setStepsPerUnit(int steps)
{
    m_stepsPerUnit = std::max(1, steps);
    updateRange();
}

void EmitterSlider::setFloatMinimum(double minimum)
{
    m_minimum = minimum;
    updateRange();
}

void EmitterSlider::setFloatMaximum(double maximum)
{
    m_maximum = maximum;
    updateRange();
}

void EmitterSlider::knobChanged(int value)
{
    if (m_settingKnob) {
        return;
    }
    // value / steps is exact for whole positions, so a dragged 5 reads as exactly 5.
    m_position = static_cast<float>(static_cast<double>(value) / m_stepsPerUnit);
    emit floatValueChanged(m_position);
    emit userMoved();
}

void EmitterSlider::updateRange()
{
    // A minimum above the maximum pulls the maximum up with it, so the clamp in setFloatValue()
    // has a valid range.
    m_maximum = std::max(m_maximum, m_minimum);
    // setRange() may move the knob; unguarded, that would replace the exact position with a
    // rounded one.
    m_settingKnob = true;
    setRange(static_cast<int>(std::lround(m_minimum * m_stepsPerUnit)),
        static_cast<int>(std::lround(m_maximum * m_stepsPerUnit)));
    setSingleStep(1);
    setPageStep(std::max(1, (maximum() - minimum()) / 10));
    m_settingKnob = false;
    setFloatValue(m_position);
}

void EmitterSlider::showPosition()
{
    m_settingKnob = true;
    // With one step per unit, 12.5 puts the knob at 13 while floatValue() stays 12.5.
    setValue(static_cast<int>(std::lround(static_cast<double>(m_position) * m_stepsPerUnit)));
    m_settingKnob = false;
}
