/*
 * Supplies the tests' sprite, computed in memory without reading an image file, and a heavier
 * variant of the starting tree.
 */
#include "FireworksTree.h"

#include "tools/make_sprite.h"

#include <utility>

namespace starbloom::particles::testing {

std::shared_ptr<const Sprite> sparkSprite()
{
    const auto pixels = tools::makeSparkPixels(tools::kSparkSize);
    return Sprite::fromRgba8(tools::kSparkSize, tools::kSparkSize, pixels.data());
}

EmitterLayer stressLayer(std::shared_ptr<const Sprite> sprite)
{
    EmitterLayer layer = fireworksLayer(std::move(sprite));
    EmitterCell& rocket = layer.emitterCells[0];
    rocket.birthRate = 5;
    // Index 1 is the firework cell, so this relies on the tree's cell order.
    rocket.emitterCells[1].lifetime = 6;
    return layer;
}

} // namespace starbloom::particles::testing
