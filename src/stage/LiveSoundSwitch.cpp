/*
 * Turns live sound on and off for one checkable action and keeps the action, the stored flag and
 * the simulation's event recording in step with it. While sound plays, the stage's step observer
 * passes the recorded events of a step to the sound and then empties the list. A failure, at the
 * start or later, ends in showOff.
 */
#include "stage/LiveSoundSwitch.h"

#include "particles/Simulation.h"
#include "stage/StageView.h"
#include "state/AppState.h"
#include "ui/Strings.h"

#include <QAction>
#include <QSignalBlocker>
#include <QtDebug>

#include <algorithm>

LiveSoundSwitch::LiveSoundSwitch(AppState& state, StageView& stage, QAction& action)
    : m_state(state)
    , m_stage(stage)
    , m_action(action)
    , m_tip(action.toolTip())
{
    m_action.setCheckable(true);
    connect(&m_action, &QAction::toggled, this, &LiveSoundSwitch::setOn);
    connect(&m_sound, &starbloom::sound::LiveSound::failed, this,
        [this](const QString& why) { showOff(why); });
    // Replaces the stage's step observer; the callback holds this, so the destructor has to take
    // it out again.
    m_stage.setStepObserver([this](double simStart, double simSpan, double wallSpan) {
        stepped(simStart, simSpan, wallSpan);
    });
}

LiveSoundSwitch::~LiveSoundSwitch()
{
    m_stage.setStepObserver({});
    m_sound.stop();
}

void LiveSoundSwitch::restore()
{
    if (m_state.isOn(Option::LiveSound)) {
        setOn(true);
    }
}

void LiveSoundSwitch::setOn(bool on)
{
    starbloom::particles::Simulation* simulation = m_stage.simulation();
    if (!on) {
        m_sound.stop();
        if (simulation != nullptr) {
            simulation->setRecordsEvents(false);
        }
        // Without the blocker, unchecking would emit toggled and call setOn again.
        const QSignalBlocker quiet(&m_action);
        m_action.setChecked(false);
        m_state.storeFlag(Option::LiveSound, false);
        return;
    }
    // Already playing, so a repeated call neither restarts the sound nor drops waiting events.
    if (m_sound.isPlaying()) {
        return;
    }
    starbloom::sound::SoundSpace space;
    // A stage without width or height yet counts as one point, so the sound space never gets a
    // zero size.
    space.stageWidthPoints = std::max(1, m_stage.width());
    space.stageHeightPoints = std::max(1, m_stage.height());
    space.distanceMetres = static_cast<double>(m_state.integer(Option::SoundDistance));
    m_sound.setSpace(space);
    m_sound.setVolumePercent(static_cast<int>(m_state.integer(Option::SoundVolume)));
    QString why;
    if (!m_sound.start(&why)) {
        showOff(why);
        return;
    }
    if (simulation != nullptr) {
        simulation->setRecordsEvents(true);
        // Events listed before the sound started are dropped; otherwise the first step would play
        // them late.
        simulation->clearEvents();
    }
    m_problem.clear();
    m_action.setToolTip(m_tip);
    const QSignalBlocker quiet(&m_action);
    m_action.setChecked(true);
    m_state.storeFlag(Option::LiveSound, true);
}

void LiveSoundSwitch::showOff(const QString& why)
{
    // Unlike setOn(false), this leaves the stored flag alone, so a choice of on survives a failure
    // and restore tries again at the next launch.
    m_sound.stop();
    if (starbloom::particles::Simulation* simulation = m_stage.simulation();
        simulation != nullptr) {
        simulation->setRecordsEvents(false);
    }
    m_problem = why;
    qInfo().noquote() << "No live sound:" << why;
    m_action.setToolTip(Strings::text("liveSoundUnavailable").arg(why));
    const QSignalBlocker quiet(&m_action);
    m_action.setChecked(false);
}

void LiveSoundSwitch::stepped(double simStart, double simSpan, double wallSpan)
{
    starbloom::particles::Simulation* simulation = m_stage.simulation();
    if (simulation == nullptr || !m_sound.isPlaying()) {
        return;
    }
    // Clearing right after the handover keeps an event from being played again with the next step.
    m_sound.addStep(simulation->events(), simStart, simSpan, m_sound.nowSeconds(), wallSpan);
    simulation->clearEvents();
}
