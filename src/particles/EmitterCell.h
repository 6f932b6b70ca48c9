#pragma once

#include "particles/Color.h"
#include "particles/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace starbloom::particles {

// One kind of particle: how many are born, how they move, look and change, and which
// sub-cells each of them emits in turn. A plain value; the simulation reads it every step.
//
// "A range R around M" means each particle gets M + U(-R, +R), drawn once at its birth.
// Angles are radians, times seconds, distances points (layer units).
struct EmitterCell {
    // Key-path name ("emitterCells.<name>"); an empty name cannot be reached by key path.
    std::string name;

    // Particles per second from each emitter: the layer for a top-level cell, every live
    // particle of the parent cell for a sub-cell. Usual values 0.1 .. 10000.
    float birthRate = 0.0f;
    // Seconds a particle lives, and its range. A particle whose lifetime comes out <= 0 is
    // never born.
    float lifetime = 0.0f;
    float lifetimeRange = 0.0f;

    // Initial speed in points per second, and its range.
    double velocity = 0.0;
    double velocityRange = 0.0;
    // Constant acceleration in points per second squared (negative y pulls down).
    double xAcceleration = 0.0;
    double yAcceleration = 0.0;
    double zAcceleration = 0.0;

    // Direction of emission in the x-y plane: 0 along +x, pi/2 straight up. For a sub-cell it
    // is relative to the parent particle's direction of motion at the moment of birth.
    double emissionLongitude = 0.0;
    // Elevation of the emission direction out of the x-y plane (0: motion stays in x-y).
    double emissionLatitude = 0.0;
    // Full angle of the cone around the longitude: direction = longitude + U(-R/2, +R/2).
    // 2*pi emits in all directions.
    double emissionRange = 0.0;

    // Size factor of the sprite (1: its pixel size in points), its range, and its change per
    // second. A sub-cell particle's scale is multiplied by its parent's scale at its birth.
    // Never below 0.
    double scale = 1.0;
    double scaleRange = 0.0;
    double scaleSpeed = 0.0;

    // Rotation speed of the sprite in radians per second (positive: counter-clockwise on
    // screen), and its range. The drawn angle is spin * age.
    double spin = 0.0;
    double spinRange = 0.0;

    // Mean colour (straight, 0..1). A sub-cell particle's colour is multiplied by its
    // parent's colour at its birth.
    Color color;
    // Random spread of each channel at birth.
    float redRange = 0.0f;
    float greenRange = 0.0f;
    float blueRange = 0.0f;
    float alphaRange = 0.0f;
    // Change of each channel per second (-0.5: fades out over two seconds). Colour stays
    // within 0..1.
    float redSpeed = 0.0f;
    float greenSpeed = 0.0f;
    float blueSpeed = 0.0f;
    float alphaSpeed = 0.0f;

    // Emission window, seconds: a sub-cell is emitted during [beginTime, beginTime + duration)
    // of its parent particle's age; a top-level cell during that window of simulated time.
    // duration 0: until the parent dies (for ever at the top level).
    double beginTime = 0.0;
    double duration = 0.0;

    // The sprite drawn for each particle; null draws nothing but still emits sub-cells.
    std::shared_ptr<const Sprite> contents;

    // Sub-cells that every particle of this cell emits from its own position, in drawing
    // order (after this cell).
    std::vector<EmitterCell> emitterCells;
};

} // namespace starbloom::particles
