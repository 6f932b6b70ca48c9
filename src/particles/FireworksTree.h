#pragma once

#include "particles/EmitterLayer.h"
#include "particles/Sprite.h"

#include <memory>

namespace starbloom::particles {

// The fireworks display with its starting values, for a 640 × 480 point stage: rockets rise
// from the bottom centre (320, 0), shed a trail for 0.7 s, burst into about a thousand sparks
// at 1.5 s and leave glitter from 1.3 s. Tree: rocket -> [trail, firework, preSpark],
// preSpark -> [sparkle]; only rocket, firework and preSpark are named. The preSpark values
// are derived from the firework cell. The three drawing cells share `sprite` (null draws
// nothing).
EmitterLayer fireworksLayer(std::shared_ptr<const Sprite> sprite);

} // namespace starbloom::particles
