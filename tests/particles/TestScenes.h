#pragma once

// Small scenes and probes shared by the engine tests.

#include "particles/EmitterLayer.h"
#include "particles/Simulation.h"

#include <cstdint>
#include <memory>

namespace starbloom::particles::testing {

// Step length that makes "rate * step" exact in binary.
constexpr double kBurstStep = 1.0 / 1024.0;

// One top-level cell whose particles stay where they are born, at `position`, for 100 s.
EmitterLayer stillLayer(Vec2 position, std::shared_ptr<const Sprite> sprite, Color color,
    RenderMode mode = RenderMode::Additive);

// Births exactly `count` particles of every top-level cell within one short step, then
// stops the top-level cells emitting.
void burst(Simulation& simulation, int count);

// Steps at `hz` until `seconds` of simulated time have passed.
void run(Simulation& simulation, double seconds, double hz = 60.0);

// A digest of every live particle's state.
std::uint64_t hashParticles(const Simulation& simulation);

// An opaque white sprite of the given size.
std::shared_ptr<const Sprite> whiteSprite(int width, int height);

} // namespace starbloom::particles::testing
