/*
 * Feeds slider positions into a running particle simulation and connects that simulation to a
 * stage view. A slider move or a reset ends in slidersMoved, which reads all positions into one
 * look, writes each resulting parameter by key path, then sets the launch point and the speed.
 * While m_off is set, moves leave only a flag, and setAnimation(true) acts on it. The simulation
 * is owned here and the view gets a raw pointer, so buildEmitterTree hands over the new one when
 * it replaces the old.
 */
#include "emitter/FireworksController.h"

#include "emitter/EmitterSlider.h"
#include "particles/EmitterCell.h"
#include "particles/EmitterLook.h"
#include "particles/FireworksTree.h"
#include "particles/Sprite.h"
#include "stage/StageView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QImage>
#include <QRandomGenerator>

#include <utility>

namespace sp = starbloom::particles;

// The sliders and the look share one order, so a slider's index is its position's index.
static_assert(kSliderCount == static_cast<int>(sp::EmitterLook::kCount));

// Starts with a simulation of an empty layer, so that simulation() and mortor() have something to
// dereference before buildEmitterTree runs.
FireworksController::FireworksController(QObject* parent)
    : QObject(parent)
    , m_simulation(std::make_unique<sp::Simulation>(sp::EmitterLayer {}))
{
}

FireworksController::~FireworksController() = default;

std::shared_ptr<const sp::Sprite> FireworksController::loadSprite()
{
    QImage image(QStringLiteral(":/images/tspark.png"), "PNG");
    if (image.isNull()) {
        return nullptr;
    }
    // Gives every pixel four bytes in the order red, green, blue, alpha, whatever format the PNG
    // was decoded to.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    // fromRgba8 expects tightly packed rows.
    QByteArray packed;
    packed.reserve(image.width() * image.height() * 4);
    for (int y = 0; y < image.height(); ++y) {
        // Takes just width * 4 bytes of each scan line, which leaves out any padding at its end; a
        // 16 x 16 image packs into 1024 bytes.
        packed.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    }
    return sp::Sprite::fromRgba8(
        image.width(), image.height(), reinterpret_cast<const std::uint8_t*>(packed.constData()));
}

sp::EmitterLayer FireworksController::makeEmitterTree(std::shared_ptr<const sp::Sprite> sprite)
{
    return sp::fireworksLayer(std::move(sprite));
}

void FireworksController::buildEmitterTree()
{
    m_rootSize = { 640, 480 };
    sp::EmitterLayer mortor = makeEmitterTree(loadSprite());
    // Each run shows a different display. STARBLOOM_SEED fixes it, so that measurements of the
    // running program can be repeated; tests seed the engine themselves.
    bool seeded = false;
    const qulonglong seed = qEnvironmentVariable("STARBLOOM_SEED").toULongLong(&seeded);
    // An unset variable or text that is not a decimal number leaves seeded false and gets a random
    // seed; "0" parses and counts as a fixed seed.
    mortor.seed = seeded ? seed : QRandomGenerator::global()->generate64();
    // This destroys the previous simulation, so references taken earlier from simulation() or
    // mortor() end here, and the view needs the new pointer below.
    m_simulation = std::make_unique<sp::Simulation>(std::move(mortor));
    if (m_fireworksView != nullptr) {
        m_fireworksView->setSimulation(m_simulation.get());
        m_fireworksView->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 1));
    }
}

void FireworksController::setFireworksView(StageView* view)
{
    if (m_fireworksView != nullptr) {
        m_fireworksView->removeEventFilter(this);
    }
    // A plain pointer, unlike the QPointers for the sliders: it does not clear itself when the
    // view is destroyed, so a view that goes first has to be taken out with nullptr.
    m_fireworksView = view;
    if (m_fireworksView != nullptr) {
        m_fireworksView->setSimulation(m_simulation.get());
        m_fireworksView->installEventFilter(this);
    }
}

bool FireworksController::eventFilter(QObject* watched, QEvent* event)
{
    // A widget already has its new size when its resize event arrives, so placeEmitter can read
    // width() and height(). The event is not consumed and goes on to the view.
    if (watched == m_fireworksView && event->type() == QEvent::Resize) {
        placeEmitter();
    }
    return QObject::eventFilter(watched, event);
}

void FireworksController::placeEmitter()
{
    // Position 5 launches from the bottom edge; each step moves a tenth of the stage height.
    double w = m_rootSize.width();
    double h = m_rootSize.height();
    if (m_fireworksView != nullptr) {
        w = m_fireworksView->width();
        h = m_fireworksView->height();
    }
    // Uses the applied height, not the slider's: a slider moved during a pause must not shift the
    // launch point when the stage is resized.
    const auto height = static_cast<double>(m_appliedHeight);
    // On a stage 400 high, position 5 gives 200 - 200 = 0, position 7 gives 280 - 200 = 80, and
    // position 0 gives -200, half a stage below the edge.
    mortor().emitterPosition
        = { static_cast<float>(w / 2), static_cast<float>(h * height * 0.1 - h * 0.5) };
}

QColor FireworksController::rootLayerBackground() const
{
    // The stage holds the one copy of the colour.
    return m_fireworksView != nullptr ? m_fireworksView->backgroundColor() : QColor(Qt::black);
}

EmitterSlider* FireworksController::slider(SliderId id) const
{
    return m_sliders[sliderIndex(id)];
}

QAbstractButton* FireworksController::resetButton() const
{
    return m_resetButton;
}

void FireworksController::setSlider(SliderId id, EmitterSlider* slider)
{
    QPointer<EmitterSlider>& slot = m_sliders[sliderIndex(id)];
    // Cuts the old slider off before the slot changes. Setting the same slider twice therefore
    // leaves one connection, not two.
    if (slot != nullptr) {
        disconnect(slot, nullptr, this, nullptr);
    }
    slot = slider;
    if (slider != nullptr) {
        connect(slider, &EmitterSlider::userMoved, this, &FireworksController::slidersMoved);
    }
}

void FireworksController::setResetButton(QAbstractButton* button)
{
    if (m_resetButton != nullptr) {
        disconnect(m_resetButton, nullptr, this, nullptr);
    }
    m_resetButton = button;
    if (button != nullptr) {
        connect(button, &QAbstractButton::clicked, this, &FireworksController::resetSliders);
    }
}

float FireworksController::position(SliderId id) const
{
    // Also covers a slider that has been destroyed, because its QPointer then reads as null.
    const EmitterSlider* s = slider(id);
    return s != nullptr ? s->floatValue() : 0.0F;
}

void FireworksController::setKeyPath(std::string_view path, float value)
{
    // The call stands outside the assertion because Q_ASSERT disappears in release builds, and the
    // value must be set there too.
    [[maybe_unused]] const bool known = m_simulation->setValue(path, static_cast<double>(value));
    Q_ASSERT(known);
}

void FireworksController::setSpeed(float speed)
{
    mortor().speed = speed;
    // A paused stage redraws once; the frame timer follows the speed.
    if (m_fireworksView != nullptr) {
        m_fireworksView->refresh();
    }
}

void FireworksController::slidersMoved()
{
    if (m_off) {
        m_movedWhileOff = true;
        return;
    }
    // Every position is read afresh below, so whatever was noted during a pause is covered by this
    // one pass.
    m_movedWhileOff = false;
    sp::EmitterLook look;
    for (int i = 0; i < kSliderCount; ++i) {
        look.positions[static_cast<std::size_t>(i)] = position(static_cast<SliderId>(i));
    }
    for (const auto& [path, value] : sp::lookParameters(look)) {
        setKeyPath(path, value);
    }

    // Remembered for later resizes, which place the emitter without reading the slider.
    m_appliedHeight = position(SliderId::RocketHeight);
    placeEmitter();

    // The slider counts in percent: position 100 runs at speed 1, position 50 at 0.5.
    setSpeed(static_cast<float>(static_cast<double>(position(SliderId::AnimateSpeed)) / 100));
}

void FireworksController::resetSliders()
{
    if (m_off) {
        return;
    }
    for (int i = 0; i < kSliderCount; ++i) {
        if (m_sliders[i] != nullptr) {
            // The slider is set in whole steps, so a fraction in the factory position would be cut
            // off.
            m_sliders[i]->setIntValue(static_cast<int>(resetPosition(i)));
        }
    }
    slidersMoved();
}

void FireworksController::setLaunchBirth(double value)
{
    setKeyPath("emitterCells.rocket.birthRate", static_cast<float>(launchBirthValue(value)));
}

double FireworksController::launchBirthValue(double value)
{
    // Rounds to float just as setKeyPath's parameter does, so the result equals the number the
    // engine receives: 1 gives about 0.1000000015 rather than 0.1.
    return static_cast<double>(static_cast<float>(value * 0.1));
}

void FireworksController::setAnimation(bool run)
{
    // Must change before slidersMoved is called below, which would otherwise see a pause and only
    // set the flag again.
    m_off = !run;
    if (run && m_movedWhileOff) {
        // The sliders show positions the tree has not taken yet.
        slidersMoved();
        // slidersMoved has already set the speed.
        return;
    }
    // With no moves waiting, the speed is the one thing that changes; the tree keeps its other
    // parameters through the pause.
    setSpeed(run ? static_cast<float>(static_cast<double>(position(SliderId::AnimateSpeed)) / 100)
                 : 0.0F);
}

void FireworksController::setBackgroundColor(const QColor& color)
{
    // Without a stage there is nowhere to keep the colour, so it is dropped.
    if (m_fireworksView == nullptr) {
        return;
    }
    // Any RGB colour arrives; the stage keeps plain RGB components.
    const QColor rgb = color.toRgb();
    m_fireworksView->setBackgroundColor(
        QColor::fromRgbF(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()));
}

void FireworksController::setControls(bool enabled)
{
    for (const QPointer<EmitterSlider>& s : m_sliders) {
        if (s != nullptr) {
            s->setEnabled(enabled);
        }
    }
    if (m_resetButton != nullptr) {
        m_resetButton->setEnabled(enabled);
    }
}
