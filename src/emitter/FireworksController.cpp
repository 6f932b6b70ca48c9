#include "emitter/FireworksController.h"

#include "particles/EmitterCell.h"
#include "particles/Sprite.h"
#include "stage/StageView.h"

#include <QImage>
#include <QRandomGenerator>

namespace sp = starbloom::particles;

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

FireworksController::FireworksController(QObject* parent)
    : QObject(parent)
    , m_simulation(std::make_unique<sp::Simulation>(sp::EmitterLayer{}))
{
}

FireworksController::~FireworksController() = default;

std::shared_ptr<const sp::Sprite> FireworksController::loadSprite()
{
    QImage image(QStringLiteral(":/images/tspark.png"), "PNG");
    if (image.isNull()) {
        return nullptr;
    }
    image = image.convertToFormat(QImage::Format_RGBA8888);
    // fromRgba8 expects tightly packed rows.
    QByteArray packed;
    packed.reserve(image.width() * image.height() * 4);
    for (int y = 0; y < image.height(); ++y) {
        packed.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    }
    return sp::Sprite::fromRgba8(image.width(), image.height(),
                                 reinterpret_cast<const std::uint8_t*>(packed.constData()));
}

sp::EmitterLayer FireworksController::makeEmitterTree(std::shared_ptr<const sp::Sprite> sprite)
{
    sp::EmitterLayer mortor;
    mortor.emitterPosition = {320, 0};
    mortor.renderMode = sp::RenderMode::Additive;

    sp::EmitterCell rocket;
    rocket.emissionLongitude = kPi / 2;
    rocket.emissionLatitude = 0;
    rocket.lifetime = 1.6F;
    rocket.birthRate = 0.5F;
    rocket.velocity = 400;
    rocket.velocityRange = 100;
    rocket.yAcceleration = -250;
    rocket.emissionRange = kPi / 4;
    rocket.color = {0.5F, 0.5F, 0.5F, 1.0F};
    rocket.redRange = 0.5F;
    rocket.greenRange = 0.5F;
    rocket.blueRange = 0.5F;
    rocket.name = "rocket";

    sp::EmitterCell trail;
    trail.contents = sprite;
    trail.emissionLongitude = 2 * kPi;
    trail.scale = 0.4;
    trail.velocity = 100;
    trail.birthRate = 45;
    trail.lifetime = 1.5F;
    trail.yAcceleration = -350;
    trail.emissionRange = kPi / 7;
    trail.alphaSpeed = -0.7F;
    trail.scaleSpeed = -0.1;
    trail.scaleRange = 0.1;
    trail.beginTime = 0.01;
    trail.duration = 0.7;

    sp::EmitterCell firework;
    firework.contents = sprite;
    firework.birthRate = 9999;
    firework.scale = 0.6;
    firework.velocity = 130;
    firework.velocityRange = 0;
    firework.lifetime = 2;
    firework.alphaSpeed = -0.2F;
    firework.yAcceleration = -80;
    firework.beginTime = 1.5;
    firework.duration = 0.1;
    firework.emissionRange = 2 * kPi;
    firework.scaleSpeed = -0.1;
    firework.spin = 2;
    firework.name = "firework";

    // The pre-spark carriers follow the firework cell's values.
    sp::EmitterCell preSpark;
    preSpark.birthRate = 100;
    preSpark.velocity = firework.velocity * 0.7;
    preSpark.lifetime = 1.8F;
    preSpark.scale = 0.6;
    preSpark.yAcceleration = firework.yAcceleration * 0.85;
    preSpark.beginTime = firework.beginTime - 0.2;
    preSpark.emissionRange = firework.emissionRange;
    preSpark.greenSpeed = 100;
    preSpark.blueSpeed = 100;
    preSpark.redSpeed = 100;
    preSpark.name = "preSpark";

    sp::EmitterCell sparkle;
    sparkle.contents = sprite;
    sparkle.lifetime = 0.05F;
    sparkle.yAcceleration = -250;
    sparkle.beginTime = 0.8;
    sparkle.birthRate = 10;

    preSpark.emitterCells = {sparkle};
    rocket.emitterCells = {trail, firework, preSpark};
    mortor.emitterCells = {rocket};
    return mortor;
}

void FireworksController::awakeFromNib()
{
    m_rootSize = {640, 480};
    m_rootBackground = QColor::fromRgbF(0, 0, 0, 1);
    sp::EmitterLayer mortor = makeEmitterTree(loadSprite());
    // Each run shows a different display; tests seed the engine themselves.
    mortor.seed = QRandomGenerator::global()->generate64();
    m_simulation = std::make_unique<sp::Simulation>(std::move(mortor));
    if (m_fireworksView != nullptr) {
        m_fireworksView->setSimulation(m_simulation.get());
        m_fireworksView->setBackgroundColor(m_rootBackground);
    }
}

void FireworksController::setFireworksView(StageView* view)
{
    m_fireworksView = view;
    if (m_fireworksView != nullptr) {
        m_fireworksView->setSimulation(m_simulation.get());
        m_fireworksView->setBackgroundColor(m_rootBackground);
    }
}
