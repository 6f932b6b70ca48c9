#pragma once

// The fireworks display's starting tree, built the way the application builds it, for tests
// and benchmarks.

#include "particles/EmitterLayer.h"
#include "particles/FireworksTree.h"
#include "particles/Sprite.h"

#include <memory>

namespace starbloom::particles::testing {

constexpr int kStageWidth = 640; // points
constexpr int kStageHeight = 480; // points

// The tspark sprite computed in memory (the same pixels as resources/images/tspark.png).
std::shared_ptr<const Sprite> sparkSprite();

using particles::fireworksLayer;

// The starting tree pushed hard: rockets at 5 per second, firework sparks living 6 s.
EmitterLayer stressLayer(std::shared_ptr<const Sprite> sprite);

} // namespace starbloom::particles::testing
