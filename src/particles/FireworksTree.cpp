/*
 * Builds the default fireworks as nested cells: the layer launches rockets, each rocket emits a
 * trail, a burst and glitter carriers, and each carrier emits sparkles. Cells are plain values
 * copied into their parent, so each must be complete before it is nested. Rocket and carrier have
 * no sprite and are seen only through what they emit.
 */
#include "particles/FireworksTree.h"

#include <numbers>
#include <utility>

namespace starbloom::particles {

EmitterLayer fireworksLayer(std::shared_ptr<const Sprite> sprite)
{
    constexpr double pi = std::numbers::pi;

    EmitterCell rocket;
    rocket.emissionLongitude = pi / 2;
    rocket.emissionLatitude = 0;
    rocket.lifetime = 1.6f;
    rocket.birthRate = 0.5f;
    rocket.velocity = 400;
    rocket.velocityRange = 100;
    rocket.yAcceleration = -250;
    rocket.emissionRange = pi / 4;
    // Each channel spans 0 to 1, and the sub-cells' colours are multiplied by it, so a burst takes
    // its rocket's colour.
    rocket.color = Color { 0.5f, 0.5f, 0.5f, 1.0f };
    rocket.redRange = 0.5f;
    rocket.greenRange = 0.5f;
    rocket.blueRange = 0.5f;
    rocket.name = "rocket";

    EmitterCell trail;
    trail.contents = sprite;
    trail.emissionLongitude = 2 * pi;
    trail.scale = 0.4;
    trail.velocity = 100;
    trail.birthRate = 45;
    trail.lifetime = 1.5f;
    trail.yAcceleration = -350;
    trail.emissionRange = pi / 7;
    trail.alphaSpeed = -0.7f;
    trail.scaleSpeed = -0.1;
    trail.scaleRange = 0.1;
    trail.beginTime = 0.01;
    trail.duration = 0.7;

    EmitterCell firework;
    firework.contents = sprite;
    firework.birthRate = 9999;
    firework.scale = 0.6;
    firework.velocity = 130;
    firework.velocityRange = 0;
    firework.lifetime = 2;
    firework.alphaSpeed = -0.2f;
    firework.yAcceleration = -80;
    // The window opens 0.1 s before the rocket dies at 1.6 s: 9999 per second for 0.1 s is about
    // 1000 sparks.
    firework.beginTime = 1.5;
    firework.duration = 0.1;
    firework.emissionRange = 2 * pi;
    firework.scaleSpeed = -0.1;
    firework.spin = 2;
    firework.name = "firework";

    EmitterCell preSpark;
    preSpark.birthRate = 100;
    // These factors match those in lookParameters; change them together.
    preSpark.velocity = firework.velocity * 0.7;
    preSpark.lifetime = 1.8f;
    preSpark.scale = 0.6;
    preSpark.yAcceleration = firework.yAcceleration * 0.85;
    preSpark.beginTime = firework.beginTime - 0.2;
    preSpark.emissionRange = firework.emissionRange;
    // Colours stop at 1, so a carrier is white within 0.01 s, long before its sparkles start at
    // 0.8 s.
    preSpark.greenSpeed = 100;
    preSpark.blueSpeed = 100;
    preSpark.redSpeed = 100;
    preSpark.name = "preSpark";

    EmitterCell sparkle;
    // Last use of the sprite; moving it earlier would leave a later cell with null.
    sparkle.contents = std::move(sprite);
    sparkle.lifetime = 0.05f;
    sparkle.yAcceleration = -250;
    sparkle.beginTime = 0.8;
    sparkle.birthRate = 10;

    preSpark.emitterCells = { sparkle };
    rocket.emitterCells = { trail, firework, preSpark };

    EmitterLayer layer;
    layer.emitterPosition = Vec2 { 320, 0 };
    layer.renderMode = RenderMode::Additive;
    layer.emitterCells = { rocket };
    return layer;
}

} // namespace starbloom::particles
