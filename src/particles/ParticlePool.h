#pragma once

#include "particles/Color.h"
#include "particles/Sprite.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace starbloom::particles {

// The live particles of one cell, as structure-of-arrays. Hot arrays (position, velocity,
// age, lifetime) are read every step; cold ones (depth, birth colour and scale, spin, the
// per-sub-cell birth accumulators and counts, the random key) only when emitting or drawing.
//
// Colour, scale and angle are stored as their values at birth and evaluated at the current
// age with the cell's rates (colour = clamp(birth + speed * age), scale = max(0, birth +
// scaleSpeed * age), angle = spin * age): exact for any step size, and no per-step work.
//
// Index validity: push() keeps every index but may move the arrays (spans and pointers are
// invalidated); swapRemove(i) moves the last particle into slot i, so the former last index
// and any span taken before it are invalid afterwards. Indices are never stable across a
// Simulation::step.
class ParticlePool {
public:
    // The cell's values that apply to live particles, refreshed from the cell every step.
    struct Rates {
        float redSpeed = 0.0f;
        float greenSpeed = 0.0f;
        float blueSpeed = 0.0f;
        float alphaSpeed = 0.0f;
        float scaleSpeed = 0.0f;
        float xAcceleration = 0.0f;
        float yAcceleration = 0.0f;
        float zAcceleration = 0.0f;
    };

    // Everything a particle is born with.
    struct Birth {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float vx = 0.0f, vy = 0.0f, vz = 0.0f;
        float age = 0.0f;
        float lifetime = 0.0f;
        Color color;
        float scale = 1.0f;
        float spin = 0.0f;
        // Seeds the particle's own random stream and those of the particles it emits.
        std::uint64_t key = 0;
    };

    explicit ParticlePool(std::size_t subCellCount = 0)
        : m_subCellCount(subCellCount)
    {
    }

    std::size_t size() const { return m_x.size(); }
    bool empty() const { return m_x.empty(); }
    std::size_t subCellCount() const { return m_subCellCount; }

    // Appends a particle; its sub-cell accumulators are set from accumulatorPhases
    // (subCellCount() values) and its sub-cell birth counts start at 0.
    void push(const Birth& birth, const float* accumulatorPhases);
    // Removes particle i by moving the last particle into its place.
    void swapRemove(std::size_t i);
    void clear();

    // True once a particle has left the x-y plane (or may, through z acceleration); depth is
    // integrated only then.
    bool hasDepth() const { return m_hasDepth || m_rates.zAcceleration != 0.0f; }

    Rates& rates() { return m_rates; }
    const Rates& rates() const { return m_rates; }
    const std::shared_ptr<const Sprite>& sprite() const { return m_sprite; }
    void setSprite(const std::shared_ptr<const Sprite>& sprite);
    const std::string& name() const { return m_name; }
    void setName(const std::string& name);

    // Hot arrays.
    std::span<float> x() { return m_x; }
    std::span<float> y() { return m_y; }
    std::span<float> vx() { return m_vx; }
    std::span<float> vy() { return m_vy; }
    std::span<float> age() { return m_age; }
    std::span<const float> x() const { return m_x; }
    std::span<const float> y() const { return m_y; }
    std::span<const float> vx() const { return m_vx; }
    std::span<const float> vy() const { return m_vy; }
    std::span<const float> age() const { return m_age; }
    std::span<const float> lifetime() const { return m_lifetime; }

    // Cold arrays.
    std::span<float> z() { return m_z; }
    std::span<float> vz() { return m_vz; }
    std::span<const float> z() const { return m_z; }
    std::span<const float> vz() const { return m_vz; }
    std::span<const float> birthRed() const { return m_red; }
    std::span<const float> birthGreen() const { return m_green; }
    std::span<const float> birthBlue() const { return m_blue; }
    std::span<const float> birthAlpha() const { return m_alpha; }
    std::span<const float> birthScale() const { return m_scale; }
    std::span<const float> spin() const { return m_spin; }
    // Fractional birth accumulator of sub-cell j of particle i.
    float& accumulator(std::size_t i, std::size_t j)
    {
        return m_accumulators[i * m_subCellCount + j];
    }
    // Particles of sub-cell j that particle i has emitted so far.
    std::uint32_t& birthCount(std::size_t i, std::size_t j)
    {
        return m_birthCounts[i * m_subCellCount + j];
    }
    std::span<const std::uint64_t> key() const { return m_key; }

    // Values of particle i at age t (seconds).
    Color colorAt(std::size_t i, float t) const
    {
        return Color { clamp01(m_red[i] + m_rates.redSpeed * t),
            clamp01(m_green[i] + m_rates.greenSpeed * t),
            clamp01(m_blue[i] + m_rates.blueSpeed * t),
            clamp01(m_alpha[i] + m_rates.alphaSpeed * t) };
    }
    float scaleAt(std::size_t i, float t) const
    {
        return std::max(0.0f, m_scale[i] + m_rates.scaleSpeed * t);
    }
    float angleAt(std::size_t i, float t) const { return m_spin[i] * t; }

    static float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

private:
    std::size_t m_subCellCount = 0;
    Rates m_rates;
    std::shared_ptr<const Sprite> m_sprite;
    std::string m_name;
    bool m_hasDepth = false;

    std::vector<float> m_x, m_y, m_vx, m_vy, m_age, m_lifetime;
    std::vector<float> m_z, m_vz, m_red, m_green, m_blue, m_alpha, m_scale, m_spin;
    std::vector<float> m_accumulators;
    std::vector<std::uint32_t> m_birthCounts;
    std::vector<std::uint64_t> m_key;
};

} // namespace starbloom::particles
