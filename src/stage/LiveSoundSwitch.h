#pragma once

#include "sound/LiveSound.h"

#include <QObject>
#include <QString>

class AppState;
class QAction;
class StageView;

// The live sound's switch: one checkable action (the Window menu's Sound item).
// On makes the stage's simulation list its events and plays them; the choice is stored in the
// options store (LiveSound), the volume and distance read from it (SoundVolume,
// SoundDistance). Without a sound server it stays off, says why once in the log and in the
// action's tooltip, and tries again the next time it is switched on.
class LiveSoundSwitch : public QObject {
    Q_OBJECT

public:
    LiveSoundSwitch(AppState& state, StageView& stage, QAction& action);
    ~LiveSoundSwitch() override;

    // At launch: on when the stored choice says so.
    void restore();
    void setOn(bool on);
    bool isOn() const { return m_sound.isPlaying(); }
    // Why the last attempt found no sound (empty when none failed).
    const QString& problem() const { return m_problem; }
    starbloom::sound::LiveSound& sound() { return m_sound; }

private:
    void stepped(double simStart, double simSpan, double wallSpan);
    void showOff(const QString& why);

    AppState& m_state;
    StageView& m_stage;
    QAction& m_action;
    starbloom::sound::LiveSound m_sound;
    QString m_tip; // the action's own tooltip
    QString m_problem;
};
