#pragma once

#include "particles/Color.h"
#include "particles/Sprite.h"
#include "particles/Vec2.h"

#include <cstddef>

namespace starbloom::particles {

// One live particle as seen from outside the simulation (a copy, values at the current time).
struct ParticleState {
    std::size_t cellIndex = 0; // pre-order index of its cell (see Simulation)
    Vec2 position; // points, layer coordinates
    Vec2 velocity; // points per second
    double z = 0.0; // depth, points (not drawn)
    double age = 0.0; // seconds since birth
    double lifetime = 0.0; // seconds
    Color color; // straight, 0..1
    double scale = 1.0;
    double angle = 0.0; // radians, counter-clockwise on screen
    const Sprite* sprite = nullptr;
};

} // namespace starbloom::particles
