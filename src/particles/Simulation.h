#pragma once

#include "particles/EmitterLayer.h"
#include "particles/ParticlePool.h"
#include "particles/ParticleState.h"
#include "particles/Random.h"
#include "particles/SimulationEvent.h"
#include "particles/StepProfile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace starbloom::particles {

// Runs the particles of one EmitterLayer.
//
// Cells are numbered in pre-order of the tree (a cell, then its sub-cells in list order, then
// its next sibling); for the usual fireworks tree: #0 rocket, #1 trail, #2 firework,
// #3 preSpark, #4 sparkle. liveCount(), cellIndex() and pool() accept that number, and the
// string forms take a cell name (first match in pre-order) or "#<number>" for any cell,
// named or not.
//
// Numeric edits of the layer take effect on the next step. Structural edits (cells added,
// removed or moved) are noticed by the next step as well, which then starts all pools empty;
// layerStructureChanged() does that at once.
//
// Not thread-safe: one thread steps it and edits its layer; a Renderer may read it between
// steps.
class Simulation {
public:
    explicit Simulation(EmitterLayer layer);
    // A copy continues independently from the same state (same particles, same random keys).
    Simulation(const Simulation& other);
    Simulation& operator=(const Simulation& other);
    Simulation(Simulation&&) noexcept = default;
    Simulation& operator=(Simulation&&) noexcept = default;

    EmitterLayer& layer() { return m_layer; }
    const EmitterLayer& layer() const { return m_layer; }

    // Drops all particles and rebuilds the pools from the current tree.
    void layerStructureChanged();
    // Back to time 0 with no particles, taking the random seed from layer().seed again.
    void reset();

    // Key-path access to the layer (see KeyPath.h).
    bool setValue(std::string_view path, double value, std::string* error = nullptr);
    std::optional<double> value(std::string_view path) const;

    // Advances simulated time by dtSeconds * layer().speed; a non-positive product (speed 0)
    // changes nothing. Phases in order: emit, integrate, age, cull.
    void step(double dtSeconds);

    // Simulated seconds since the start (or the last reset).
    double time() const { return m_time; }

    std::size_t liveCount() const { return m_liveCount; }
    // Live particles of one cell (0 for an unknown cell).
    std::size_t liveCount(std::string_view cell) const;
    std::optional<std::size_t> cellIndex(std::string_view cell) const;

    std::size_t cellCount() const { return m_nodes.size(); }
    const ParticlePool& pool(std::size_t cellIndex) const { return m_nodes[cellIndex].pool; }
    // Pre-order index of the parent cell, nullopt for a top-level cell.
    std::optional<std::size_t> parentIndex(std::size_t cellIndex) const;

    const StepProfile& lastStepProfile() const { return m_profile; }

    // Whether steps list their launches, bursts and glitter births in events(). Off by
    // default; recording only reads what the step computes anyway, so particles are the
    // same either way.
    void setRecordsEvents(bool on);
    bool recordsEvents() const { return m_recordsEvents; }
    // What the steps since the last clearEvents() did, step by step, within a step in the
    // order found (not sorted by time). Whoever records takes them and clears them: several
    // steps (a frame's sub-steps) may pass in between.
    const std::vector<SimulationEvent>& events() const { return m_events; }
    void clearEvents() { m_events.clear(); }

    // Calls visit for every live particle: cells in pre-order, particles in pool order.
    void forEachParticle(const std::function<void(const ParticleState&)>& visit) const;

private:
    struct Node {
        const EmitterCell* cell = nullptr; // refreshed every step; never read by const members
        std::ptrdiff_t parent = -1;
        std::vector<std::size_t> children;
        double layerAccumulator = 0.0; // fractional births of a top-level cell
        std::uint64_t layerKey = 0; // random key family of a top-level cell's particles
        std::uint64_t layerBirths = 0; // particles a top-level cell has emitted
        SimulationEventKind birthEvent = SimulationEventKind::Launch;
        bool birthIsEvent = false; // its births are launches or glitter
        bool windowIsBurst = false; // a parent opening its emission window is a burst
        ParticlePool pool;
    };

    struct WalkEntry {
        const EmitterCell* cell = nullptr;
        std::ptrdiff_t parent = -1;
    };

    // Where and how a particle is born: step-local time, position and the parent's heading,
    // colour and scale at that moment.
    struct Origin {
        double tau = 0.0;
        double x = 0.0, y = 0.0, z = 0.0;
        double headingX = 1.0, headingY = 0.0;
        Color tint;
        double scale = 1.0;
        std::uint64_t key = 0; // the newborn's random key
    };

    void syncStructure();
    void walk(const std::vector<EmitterCell>& cells, std::ptrdiff_t parent);
    void rebuild();
    void refreshRates();

    void emitFromLayer(std::size_t cell, double dt);
    void emitFromParticles(std::size_t cell, double dt);
    // Returns false when the particle ceiling is reached.
    bool spawn(std::size_t cell, const Origin& origin);

    void integrate(double dt);
    void advanceAge(double dt);
    void cull();

    EmitterLayer m_layer;
    // Every particle draws its random values from its own stream, keyed by its ancestry:
    // the layer seed, its top-level cell and birth number, then for each generation the
    // sub-cell slot and the parent's birth count. So the same seed gives the same particles
    // whatever the step length, the order in which parents are visited or the thread count.
    std::uint64_t m_seed = 0;
    std::uint64_t m_generation = 0; // pool rebuilds since the start or reset
    std::vector<Node> m_nodes;
    std::vector<WalkEntry> m_walk;
    std::vector<float> m_phases;
    double m_time = 0.0;
    std::size_t m_liveCount = 0;
    StepProfile m_profile;
    bool m_recordsEvents = false;
    std::vector<SimulationEvent> m_events;
};

} // namespace starbloom::particles
