/*
 * Builds small scenes, drives a Simulation through them and folds its particles into one number
 * that tests can compare. stillLayer supplies the layer, burst fills it by raising the birth rates
 * for one step, and run advances it at a fixed rate. hashParticles only reads the simulation,
 * while burst and run change it.
 */
#include "TestScenes.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace starbloom::particles::testing {

EmitterLayer stillLayer(
    Vec2 position, std::shared_ptr<const Sprite> sprite, Color color, RenderMode mode)
{
    EmitterCell cell;
    cell.name = "still";
    cell.lifetime = 100;
    cell.contents = std::move(sprite);
    cell.color = color;
    EmitterLayer layer;
    layer.emitterPosition = position;
    layer.renderMode = mode;
    layer.emitterCells = { cell };
    return layer;
}

void burst(Simulation& simulation, int count)
{
    for (EmitterCell& cell : simulation.layer().emitterCells) {
        // The rate is count x 1024 per second: 5 particles need 5120, and one step of 1/1024 s
        // births those 5.
        cell.birthRate = static_cast<float>(count / kBurstStep);
    }
    simulation.step(kBurstStep);
    for (EmitterCell& cell : simulation.layer().emitterCells) {
        cell.birthRate = 0;
    }
}

void run(Simulation& simulation, double seconds, double hz)
{
    // Rounded, as the product may land just below a whole number and truncation would drop a step.
    const auto steps = static_cast<int>(std::lround(seconds * hz));
    for (int i = 0; i < steps; ++i) {
        simulation.step(1.0 / hz);
    }
}

std::uint64_t hashParticles(const Simulation& simulation)
{
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    auto mix = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 0x100000001B3ULL;
        }
    };
    simulation.forEachParticle([&mix](const ParticleState& p) {
        // Gathered into plain doubles, so no padding bytes of ParticleState enter the hash.
        const double values[] = { p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.age,
            p.lifetime, p.color.r, p.color.g, p.color.b, p.color.a, p.scale, p.angle };
        mix(&p.cellIndex, sizeof p.cellIndex);
        mix(values, sizeof values);
    });
    return hash;
}

std::shared_ptr<const Sprite> whiteSprite(int width, int height)
{
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 255);
    return Sprite::fromRgba8(width, height, pixels.data());
}

} // namespace starbloom::particles::testing
