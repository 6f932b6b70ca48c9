#pragma once

#include "emitter/EmitterSliders.h"
#include "particles/EmitterLayer.h"
#include "particles/Simulation.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <array>
#include <memory>
#include <string_view>

class EmitterSlider;
class QAbstractButton;
class StageView;

// Owns the fireworks: builds the emitter tree once, hosts it in the stage view, and maps the
// fourteen emitter sliders onto the tree's parameters.
class FireworksController : public QObject {
    Q_OBJECT

public:
    explicit FireworksController(QObject* parent = nullptr);
    ~FireworksController() override;

    // Builds the emitter tree with its starting values and hosts it in `fireworksView`.
    void buildEmitterTree();

    void setFireworksView(StageView* view);
    StageView* fireworksView() const { return m_fireworksView; }

    starbloom::particles::Simulation& simulation() { return *m_simulation; }
    const starbloom::particles::Simulation& simulation() const { return *m_simulation; }
    starbloom::particles::EmitterLayer& mortor() { return m_simulation->layer(); }

    // The root layer: its bounds in points and its background colour (the stage's).
    QSizeF rootLayerSize() const { return m_rootSize; }
    QColor rootLayerBackground() const;

    // Builds the tree of the starting display; the sprite may be null (nothing is drawn).
    static starbloom::particles::EmitterLayer makeEmitterTree(
        std::shared_ptr<const starbloom::particles::Sprite> sprite);

    // The "tspark" sprite from the application's resources, or null if it cannot be decoded.
    static std::shared_ptr<const starbloom::particles::Sprite> loadSprite();

    // The sliders (weak: the settings panel owns them). Setting one makes its knob moves
    // apply the mapping; a missing slider reads as position 0.
    EmitterSlider* slider(SliderId id) const;
    void setSlider(SliderId id, EmitterSlider* slider);
    EmitterSlider* rocketHeightSlider() const { return slider(SliderId::RocketHeight); }
    EmitterSlider* rocketBirthSlider() const { return slider(SliderId::RocketBirth); }
    EmitterSlider* rocketAngleSlider() const { return slider(SliderId::RocketAngle); }
    EmitterSlider* rocketVelocitySlider() const { return slider(SliderId::RocketVelocity); }
    EmitterSlider* rocketRangeSlider() const { return slider(SliderId::RocketRange); }
    EmitterSlider* rocketGravitySlider() const { return slider(SliderId::RocketGravity); }
    EmitterSlider* explodeLifeSlider() const { return slider(SliderId::ExplodeLife); }
    EmitterSlider* explodeVelocitySlider() const { return slider(SliderId::ExplodeVelocity); }
    EmitterSlider* explodeRangeSlider() const { return slider(SliderId::ExplodeRange); }
    EmitterSlider* explodeGravitySlider() const { return slider(SliderId::ExplodeGravity); }
    EmitterSlider* sparkleBirthSlider() const { return slider(SliderId::SparkleBirth); }
    EmitterSlider* sparkleLifeSlider() const { return slider(SliderId::SparkleLife); }
    EmitterSlider* sparkleSizeSlider() const { return slider(SliderId::SparkleSize); }
    EmitterSlider* animateSpeedSlider() const { return slider(SliderId::AnimateSpeed); }

    // Its clicks reset the sliders.
    QAbstractButton* resetButton() const;
    void setResetButton(QAbstractButton* button);

    // True while the animation is paused.
    bool isOff() const { return m_off; }

public slots:
    // Applies all fourteen positions to the tree. While paused only notes that the sliders
    // moved; resuming then applies them, so the display never contradicts its readouts.
    void slidersMoved();
    // Puts every slider to its factory position and applies them; does nothing while paused.
    void resetSliders();
    // Overrides the rocket launch rate (on the rocketBirth slider's scale, tenths per second)
    // without moving the slider; acts while paused too.
    void setLaunchBirth(double value);
    // The engine's rocket birth rate for a launch rate on the rocket birth slider's scale.
    static double launchBirthValue(double value);
    // true runs the animation at the animationSpeed slider's speed, false pauses it.
    void setAnimation(bool run);
    void setBackgroundColor(const QColor& color);
    // Enables or disables the fourteen sliders and the reset button.
    void setControls(bool enabled);

protected:
    // The stage's resizes keep the launch point where the launch height puts it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    float position(SliderId id) const;
    // The launch point for the stage's current size and the applied launch height.
    void placeEmitter();
    void setKeyPath(std::string_view path, float value);
    void setSpeed(float speed);

    std::unique_ptr<starbloom::particles::Simulation> m_simulation;
    StageView* m_fireworksView = nullptr;
    QSizeF m_rootSize { 640, 480 };
    std::array<QPointer<EmitterSlider>, kSliderCount> m_sliders;
    QPointer<QAbstractButton> m_resetButton;
    bool m_off = false;
    // Slider moves, resets or loads arrived while paused and wait for resuming.
    bool m_movedWhileOff = false;
    // The rocketHeight position last applied to the tree.
    float m_appliedHeight = 5.0F;
};
