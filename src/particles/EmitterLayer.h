#pragma once

#include "particles/EmitterCell.h"
#include "particles/RenderMode.h"
#include "particles/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace starbloom::particles {

// The root of a particle system: where top-level cells are emitted, the global multipliers
// and the random seed. A plain value.
struct EmitterLayer {
    // Point emitter for the top-level cells, in points (layer coordinates: origin bottom
    // left, y up).
    Vec2 emitterPosition;
    RenderMode renderMode = RenderMode::Unordered;

    // Time scale of the whole simulation: 1 real time, 0 frozen.
    float speed = 1.0f;

    // Multipliers of every particle born. birthRate scales the rate of every emitter,
    // lifetime, velocity and spin the values of every particle; scale is applied to the
    // top-level particles and so reaches their sub-cells through scale inheritance once.
    float birthRate = 1.0f;
    float lifetime = 1.0f;
    float velocity = 1.0f;
    float scale = 1.0f;
    float spin = 1.0f;

    // Seed of the layer's random generator, read when a simulation starts or is reset.
    std::uint64_t seed = 0x5EEDF12E3001ULL;

    // Ceiling on live particles over all cells; births beyond it are dropped.
    std::size_t maxParticles = 1'000'000;

    std::vector<EmitterCell> emitterCells;
};

} // namespace starbloom::particles
