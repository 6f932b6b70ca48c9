/*
 * Runs a particle system by flattening the layer's tree of cells into a pre-order list of nodes,
 * each with its own particle pool. A step first emits, then integrates motion, ages the particles
 * and culls the dead, and that order matters because births are stored as if they had existed at
 * the start of the step. Random draws come from keys mixed from seed, generation, cell and birth
 * number, so a particle's properties do not depend on how many others were drawn before it. m_walk
 * holds pointers into m_layer and must be refreshed before the nodes use their cells.
 */
#include "particles/Simulation.h"

#include "particles/DeterministicMath.h"
#include "particles/KeyPath.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace starbloom::particles {

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Emission window of a cell in its emitter's clock (parent age, or simulated time).
struct Window {
    // The defaults describe a window that opens at zero and never closes.
    double begin = 0.0;
    double end = std::numeric_limits<double>::infinity();
};

// A duration of zero or less leaves the window open-ended. The end is counted from the unclamped
// beginTime, so beginTime -1 with duration 3 gives the window 0 to 2, not 0 to 3.
Window windowOf(const EmitterCell& cell)
{
    Window w;
    w.begin = std::max(0.0, cell.beginTime);
    if (cell.duration > 0.0) {
        w.end = cell.beginTime + cell.duration;
    }
    return w;
}

// Keeps a fractional accumulator inside [0, 1) after rounding to float.
float storedPhase(double phase)
{
    // A double such as 0.99999999 rounds to 1.0f, which the next step would count as a whole extra
    // birth. Storing the largest float below 1 prevents that.
    const auto f = static_cast<float>(phase);
    return f < 1.0f ? std::max(0.0f, f) : std::nextafter(1.0f, 0.0f);
}

// A non-negative whole number of births as a count, saturating instead of overflowing.
std::size_t countOf(double births)
{
    // Converting a double beyond the integer's range is undefined behaviour, so the value is
    // capped first; 1e18 fits a 64-bit count.
    constexpr double kMax = 1e18;
    return static_cast<std::size_t>(std::min(births, kMax));
}

} // namespace

// The walk must come first: rebuild makes one node per walk entry, and refreshRates then reads
// both lists by the same index.
Simulation::Simulation(EmitterLayer layer)
    : m_layer(std::move(layer))
    , m_seed(m_layer.seed)
{
    walk(m_layer.emitterCells, -1);
    rebuild();
    refreshRates();
}

// m_walk is left out of the copy because its entries point into the other object's layer. The sync
// refills it and, when the shape matches, keeps the copied particles, so the copy carries on with
// the same keys and counters. If the source layer was reshaped since its last sync, the copy
// starts with empty pools instead.
Simulation::Simulation(const Simulation& other)
    : m_layer(other.m_layer)
    , m_seed(other.m_seed)
    , m_generation(other.m_generation)
    , m_nodes(other.m_nodes)
    , m_time(other.m_time)
    , m_liveCount(other.m_liveCount)
    , m_profile(other.m_profile)
    , m_recordsEvents(other.m_recordsEvents)
    , m_events(other.m_events)
{
    // The cell pointers must point into this copy's own tree.
    syncStructure();
}

// Builds a full copy first and then moves it in, so a copy that throws leaves this object as it
// was. It depends on a move assignment: without one, the inner assignment would select this
// operator again and recurse.
Simulation& Simulation::operator=(const Simulation& other)
{
    if (this != &other) {
        *this = Simulation(other);
    }
    return *this;
}

// Unlike syncStructure, this rebuilds even when the shape is unchanged, so all live particles are
// discarded. Simulated time keeps running, and top-level windows are still measured against it.
void Simulation::layerStructureChanged()
{
    m_walk.clear();
    walk(m_layer.emitterCells, -1);
    rebuild();
    refreshRates();
}

void Simulation::reset()
{
    // The layer's seed is read at construction and here, so an edited seed takes effect at the
    // next reset. Seed and generation must be set before the rebuild, which mixes them into the
    // node keys; with generation back at zero, an unchanged layer gets the same keys after every
    // reset.
    m_seed = m_layer.seed;
    m_generation = 0;
    m_time = 0.0;
    m_profile = {};
    layerStructureChanged();
}

// Writes to the layer alone. The pools pick up the new value at the next step, when syncStructure
// calls refreshRates. The qualified name is needed because this member hides the free function.
bool Simulation::setValue(std::string_view path, double v, std::string* error)
{
    return particles::setValue(m_layer, path, v, error);
}

std::optional<double> Simulation::value(std::string_view path) const
{
    return particles::value(m_layer, path);
}

// Accepts either "#12", a pre-order index, or a cell name. Text starting with '#' is never tried
// as a name. Names are compared with those the pools received at the last refresh.
std::optional<std::size_t> Simulation::cellIndex(std::string_view cell) const
{
    if (cell.starts_with('#')) {
        std::size_t index = 0;
        cell.remove_prefix(1);
        // Nine digits give at most 999999999, so the index cannot overflow even a 32-bit size. A
        // lone "#" is refused.
        if (cell.empty() || cell.size() > 9) {
            return std::nullopt;
        }
        for (const char ch : cell) {
            if (ch < '0' || ch > '9') {
                return std::nullopt;
            }
            index = index * 10 + static_cast<std::size_t>(ch - '0');
        }
        if (index < m_nodes.size()) {
            return index;
        }
        return std::nullopt;
    }
    // With duplicate names the first cell in pre-order wins, and an empty name matches nothing.
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (!cell.empty() && m_nodes[i].pool.name() == cell) {
            return i;
        }
    }
    return std::nullopt;
}

std::size_t Simulation::liveCount(std::string_view cell) const
{
    const auto index = cellIndex(cell);
    return index ? m_nodes[*index].pool.size() : 0;
}

// The index must be below the node count, as it is not checked here. Top-level cells store -1 as
// their parent and give no value.
std::optional<std::size_t> Simulation::parentIndex(std::size_t cellIndex) const
{
    const std::ptrdiff_t parent = m_nodes[cellIndex].parent;
    if (parent < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(parent);
}

// Appends to m_walk, so the caller clears it first. The index is taken before the push and the
// recursion, which places each parent ahead of its descendants; step relies on this order. The
// stored pointers last until the layer's cell vectors are changed.
void Simulation::walk(const std::vector<EmitterCell>& cells, std::ptrdiff_t parent)
{
    for (const EmitterCell& cell : cells) {
        const auto index = static_cast<std::ptrdiff_t>(m_walk.size());
        m_walk.push_back(WalkEntry { &cell, parent });
        walk(cell.emitterCells, index);
    }
}

// Compares shape only: the number of cells, their parents and their child counts. Changed values
// keep the live particles, while an added or removed cell rebuilds everything.
void Simulation::syncStructure()
{
    // The walk is redone even if nothing changed shape, because editing the layer may have moved
    // its cells in memory.
    m_walk.clear();
    walk(m_layer.emitterCells, -1);
    bool same = m_walk.size() == m_nodes.size();
    for (std::size_t i = 0; same && i < m_walk.size(); ++i) {
        same = m_walk[i].parent == m_nodes[i].parent
            && m_walk[i].cell->emitterCells.size() == m_nodes[i].children.size();
    }
    if (!same) {
        rebuild();
    }
    refreshRates();
}

void Simulation::rebuild()
{
    m_nodes.clear();
    m_nodes.reserve(m_walk.size());
    // A rebuilt tree starts new streams rather than repeating the first ones.
    const std::uint64_t family = Random::mixKey(m_seed, m_generation++);
    for (std::size_t i = 0; i < m_walk.size(); ++i) {
        Node node;
        node.parent = m_walk[i].parent;
        // The pool is told the number of sub-cells because every particle keeps a separate
        // accumulator and birth counter for each of them.
        node.pool = ParticlePool(m_walk[i].cell->emitterCells.size());
        node.layerKey = Random::mixKey(family, i);
        // A random starting phase keeps cells with equal rates from emitting in lockstep. Birth
        // numbers count upwards, so the number ~0 keeps this draw apart from the draws of the
        // births.
        node.layerAccumulator = Random(Random::mixKey(node.layerKey, ~0ULL)).uniform();
        m_nodes.push_back(std::move(node));
    }
    // Children are added in ascending index order, so position k in this list matches sub-cell k
    // of the parent and slot k of its accumulators.
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].parent >= 0) {
            m_nodes[static_cast<std::size_t>(m_nodes[i].parent)].children.push_back(i);
        }
    }
    m_liveCount = 0;
}

// Requires m_walk and m_nodes to describe the same tree. Rates are copied into the pools on every
// step, so an edited acceleration or colour speed also affects particles already alive.
void Simulation::refreshRates()
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        Node& node = m_nodes[i];
        const EmitterCell& cell = *m_walk[i].cell;
        node.cell = &cell;
        ParticlePool::Rates& rates = node.pool.rates();
        rates.redSpeed = cell.redSpeed;
        rates.greenSpeed = cell.greenSpeed;
        rates.blueSpeed = cell.blueSpeed;
        rates.alphaSpeed = cell.alphaSpeed;
        rates.scaleSpeed = static_cast<float>(cell.scaleSpeed);
        rates.xAcceleration = static_cast<float>(cell.xAcceleration);
        rates.yAcceleration = static_cast<float>(cell.yAcceleration);
        rates.zAcceleration = static_cast<float>(cell.zAcceleration);
        node.pool.setSprite(cell.contents);
        node.pool.setName(cell.name);

        const bool topLevel = node.parent < 0;
        // The event kind is decided from the mean lifetime, before the random spread that spawn
        // adds per particle.
        const double lifetime = static_cast<double>(cell.lifetime) * m_layer.lifetime;
        node.birthIsEvent = false;
        // A top-level cell with sub-cells reports its births as launches, and a short-lived
        // sub-cell reports glitter. Other cells report no births.
        if (topLevel && !cell.emitterCells.empty()) {
            node.birthIsEvent = true;
            node.birthEvent = SimulationEventKind::Launch;
        } else if (!topLevel && lifetime > 0.0
            && lifetime <= SimulationEvent::kGlitterLifetimeSeconds) {
            node.birthIsEvent = true;
            node.birthEvent = SimulationEventKind::Glitter;
        }
        // A duration of zero means an open-ended window, so it must not count as a short one.
        node.windowIsBurst = !topLevel && cell.duration > 0.0
            && cell.duration <= SimulationEvent::kBurstWindowSeconds;
    }
}

// Clears the list when switching either way, so events from before the call never mix with later
// ones.
void Simulation::setRecordsEvents(bool on)
{
    m_recordsEvents = on;
    m_events.clear();
}

void Simulation::step(double dtSeconds)
{
    m_profile = {};
    const double dt = dtSeconds * static_cast<double>(m_layer.speed);
    // The negated comparison also rejects NaN. A zero, negative or non-finite step changes no
    // particles and leaves the profile zeroed.
    if (!(dt > 0.0) || !std::isfinite(dt)) {
        return;
    }
    syncStructure();

    const auto t0 = Clock::now();
    // Pre-order: a parent's newborns exist before its sub-cells are emitted, so they emit
    // within this step too.
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].parent < 0) {
            emitFromLayer(i, dt);
        }
        if (!m_nodes[i].children.empty()) {
            emitFromParticles(i, dt);
        }
    }
    const auto t1 = Clock::now();
    // Emission has to precede this call because it reads positions and ages as of the start of the
    // step. Culling comes last, so a parent dying during the step still emits up to its moment of
    // death.
    integrate(dt);
    const auto t2 = Clock::now();
    advanceAge(dt);
    const auto t3 = Clock::now();
    cull();
    const auto t4 = Clock::now();

    // Advanced after emission, since birth and event times are computed as m_time plus an offset
    // into the step.
    m_time += dt;
    m_profile.emitSeconds = secondsBetween(t0, t1);
    m_profile.integrateSeconds = secondsBetween(t1, t2);
    m_profile.ageSeconds = secondsBetween(t2, t3);
    m_profile.cullSeconds = secondsBetween(t3, t4);
}

void Simulation::emitFromLayer(std::size_t index, double dt)
{
    Node& node = m_nodes[index];
    const EmitterCell& cell = *node.cell;
    const double rate = static_cast<double>(cell.birthRate) * m_layer.birthRate;
    if (!(rate > 0.0) || !std::isfinite(rate)) {
        return;
    }
    const Window window = windowOf(cell);
    // Clips the step to the window. With a window opening at 1.0, m_time 0.9 and dt 0.2, births
    // are spread over 1.0 to 1.1.
    const double from = std::max(window.begin, m_time);
    const double to = std::min(window.end, m_time + dt);
    if (!(to > from)) {
        return;
    }
    // With phase 0.25, rate 10 and a span of 0.2, the total is 2.25: two births, at 0.075 and
    // 0.175 into the span, and 0.25 carried over. The carry keeps the average rate exact for any
    // step length.
    const double phase = node.layerAccumulator;
    const double total = phase + rate * (to - from);
    const double births = std::floor(total);
    node.layerAccumulator = total - births;

    Origin origin;
    origin.x = m_layer.emitterPosition.x;
    origin.y = m_layer.emitterPosition.y;
    origin.scale = m_layer.scale;
    for (double k = 1.0; k <= births; k += 1.0) {
        // Birth k happens when the accumulator crosses k.
        origin.tau = from + (k - phase) / rate - m_time;
        origin.key = Random::mixKey(node.layerKey, node.layerBirths++);
        if (!spawn(index, origin)) {
            // spawn has already counted the refused birth itself, so the ones after it are added
            // here. If birth 4 of 10 is refused, 1 + 6 = 7 are dropped. They are lost rather than
            // queued, as the accumulator has already moved on.
            m_profile.dropped += countOf(births - k);
            break;
        }
    }
}

void Simulation::emitFromParticles(std::size_t index, double dt)
{
    ParticlePool& pool = m_nodes[index].pool;
    // Sub-cells spawn into their own pools, so this pool neither grows nor moves its arrays while
    // its particles are being read.
    const std::size_t count = pool.size();
    const ParticlePool::Rates rates = pool.rates();
    const double ax = rates.xAcceleration;
    const double ay = rates.yAcceleration;
    const double az = rates.zAcceleration;
    const std::vector<std::size_t>& children = m_nodes[index].children;

    for (std::size_t k = 0; k < children.size(); ++k) {
        const std::size_t child = children[k];
        const EmitterCell& cell = *m_nodes[child].cell;
        const double rate = static_cast<double>(cell.birthRate) * m_layer.birthRate;
        if (!(rate > 0.0) || !std::isfinite(rate)) {
            continue;
        }
        const Window window = windowOf(cell);
        for (std::size_t i = 0; i < count; ++i) {
            // The parent's own clock: its age at the start of the step (negative for a
            // parent born during this step) to the end of the step or its death.
            const double age0 = pool.age()[i];
            // A parent born 0.03 into a step of 0.1 has age0 -0.03. The window never begins below
            // 0, so it emits over ages 0 to 0.07, which is 0.03 to 0.1 in step time.
            const double from = std::max(window.begin, age0);
            const double to
                = std::min({ window.end, static_cast<double>(pool.lifetime()[i]), age0 + dt });
            if (!(to > from)) {
                continue;
            }
            float& accumulator = pool.accumulator(i, k);
            const double phase = accumulator;
            const double total = phase + rate * (to - from);
            const double births = std::floor(total);
            accumulator = storedPhase(total - births);
            if (births < 1.0) {
                continue;
            }
            // Births this parent has given this sub-cell before: the numbers of the new ones.
            std::uint32_t& counter = pool.birthCount(i, k);
            // Read before the counter advances, because it numbers the first of the new births and
            // tells whether this is the first batch.
            const std::uint32_t before = counter;
            counter += static_cast<std::uint32_t>(std::min(births, 4.0e9));
            // Built from the parent's own key rather than its slot, which changes when culling
            // moves particles around.
            const std::uint64_t family = Random::mixKey(pool.key()[i], k);
            const double x0 = pool.x()[i];
            const double y0 = pool.y()[i];
            const double z0 = pool.z()[i];
            const double vx0 = pool.vx()[i];
            const double vy0 = pool.vy()[i];
            const double vz0 = pool.vz()[i];
            if (before == 0 && m_recordsEvents && m_nodes[child].windowIsBurst) {
                // Reported once, at its first birth, but timed at the window's opening.
                const double tau = window.begin - age0;
                SimulationEvent event;
                event.kind = SimulationEventKind::Burst;
                event.timeSeconds = m_time + tau;
                event.x = static_cast<float>(x0 + vx0 * tau + 0.5 * ax * tau * tau);
                event.y = static_cast<float>(y0 + vy0 * tau + 0.5 * ay * tau * tau);
                // The part of the window the parent lives through. For a window from 1.0 to 1.1, a
                // lifetime of 1.05 and a rate of 500, 0.05 seconds are open and 25 sparks are
                // reported. This is an expected number, not a count of births.
                const double open
                    = std::min(window.end, static_cast<double>(pool.lifetime()[i])) - window.begin;
                event.sparks = static_cast<float>(rate * std::max(0.0, open));
                event.speed = static_cast<float>(std::abs(cell.velocity * m_layer.velocity));
                m_events.push_back(event);
            }
            Origin origin;
            for (double b = 1.0; b <= births; b += 1.0) {
                const double t = from + (b - phase) / rate; // parent age at this birth
                const double tau = t - age0; // step-local time
                const double vx = vx0 + ax * tau;
                const double vy = vy0 + ay * tau;
                origin.tau = tau;
                origin.x = x0 + vx0 * tau + 0.5 * ax * tau * tau;
                origin.y = y0 + vy0 * tau + 0.5 * ay * tau * tau;
                origin.z = z0 + vz0 * tau + 0.5 * az * tau * tau;
                // The heading lies in the xy plane; the parent's depth velocity does not
                // contribute.
                const double speed = std::sqrt(vx * vx + vy * vy);
                if (speed > 0.0) {
                    origin.headingX = vx / speed;
                    origin.headingY = vy / speed;
                } else {
                    // A parent at rest has no direction and dividing by its speed would give NaN,
                    // so the +x axis stands in.
                    origin.headingX = 1.0;
                    origin.headingY = 0.0;
                }
                // Colour and scale are taken at the parent's age at this birth, so sparks from one
                // step still follow the parent's fade.
                const auto age = static_cast<float>(t);
                origin.tint = pool.colorAt(i, age);
                origin.scale = pool.scaleAt(i, age);
                // Numbers continue from earlier steps: with 5 births before, b = 1 gets number 5.
                // The counter has already advanced past the whole batch, so a refusal does not
                // shift the keys of later births.
                origin.key = Random::mixKey(family, before + static_cast<std::uint64_t>(b) - 1);
                if (!spawn(child, origin)) {
                    m_profile.dropped += countOf(births - b);
                    break;
                }
            }
        }
    }
}

// Returns false only when the particle limit is reached, telling the caller to give up on its
// batch. The limit is shared by all cells.
bool Simulation::spawn(std::size_t index, const Origin& origin)
{
    if (m_liveCount >= m_layer.maxParticles) {
        ++m_profile.dropped;
        return false;
    }
    Node& node = m_nodes[index];
    const EmitterCell& cell = *node.cell;
    // Each particle has its own generator, so the order of the draws below is part of the result:
    // adding or moving one changes every later property of the particle.
    Random rng(origin.key);

    const double lifetime
        = (static_cast<double>(cell.lifetime) + rng.spread(cell.lifetimeRange)) * m_layer.lifetime;
    if (!(lifetime > 0.0)) {
        return true; // never born, but not refused either
    }
    const double speed = (cell.velocity + rng.spread(cell.velocityRange)) * m_layer.velocity;
    const double longitude = cell.emissionLongitude + rng.spread(cell.emissionRange * 0.5);
    double s = 0.0;
    double c = 1.0;
    deterministicSinCos(longitude, s, c);
    // Relative to the parent's heading (the +x axis at the top level).
    double dx = origin.headingX * c - origin.headingY * s;
    // Rotates the heading by the longitude. A parent flying along +y with a longitude of 90
    // degrees gives the direction (-1, 0).
    double dy = origin.headingY * c + origin.headingX * s;
    double dz = 0.0;
    // Shortening x and y by the cosine while z takes the sine keeps the direction at unit length,
    // so the speed is unaffected.
    if (cell.emissionLatitude != 0.0) {
        double sl = 0.0;
        double cl = 1.0;
        deterministicSinCos(cell.emissionLatitude, sl, cl);
        dx *= cl;
        dy *= cl;
        dz = sl;
    }

    const Color& mean = cell.color;
    // Clamps before tinting: a value of 1.4 under a tint of 0.5 gives 0.5, not 0.7. The channels
    // are drawn in separate statements below to fix the order of the draws.
    auto channel = [&rng](float m, float range, float tint) {
        const double v = static_cast<double>(m) + rng.spread(range);
        return ParticlePool::clamp01(static_cast<float>(v)) * tint;
    };
    ParticlePool::Birth birth;
    birth.color.r = channel(mean.r, cell.redRange, origin.tint.r);
    birth.color.g = channel(mean.g, cell.greenRange, origin.tint.g);
    birth.color.b = channel(mean.b, cell.blueRange, origin.tint.b);
    birth.color.a = channel(mean.a, cell.alphaRange, origin.tint.a);
    birth.scale = static_cast<float>(
        std::max(0.0, cell.scale + rng.spread(cell.scaleRange)) * origin.scale);
    birth.spin = static_cast<float>((cell.spin + rng.spread(cell.spinRange)) * m_layer.spin);

    // m_phases is a scratch buffer reused between births. Random phases keep siblings born
    // together from emitting their own sparks at the same instants.
    m_phases.resize(node.pool.subCellCount());
    for (float& phase : m_phases) {
        phase = storedPhase(rng.uniform());
    }

    // Store the state the particle would have had at the start of the step, so that the
    // integrate phase advances it by exactly the rest of the step and a parent born now
    // emits from its true position (see emitFromParticles).
    const double tau = origin.tau;
    const ParticlePool::Rates& rates = node.pool.rates();
    const double ax = rates.xAcceleration;
    const double ay = rates.yAcceleration;
    const double az = rates.zAcceleration;
    const double vx = speed * dx;
    const double vy = speed * dy;
    const double vz = speed * dz;
    // For a birth at tau 0.04 with x 0, velocity 100 and no acceleration, -4 is stored.
    // Integrating a step of 0.1 adds 10 and gives 6, the distance covered in the remaining 0.06
    // seconds.
    birth.x = static_cast<float>(origin.x - vx * tau + 0.5 * ax * tau * tau);
    birth.y = static_cast<float>(origin.y - vy * tau + 0.5 * ay * tau * tau);
    birth.z = static_cast<float>(origin.z - vz * tau + 0.5 * az * tau * tau);
    birth.vx = static_cast<float>(vx - ax * tau);
    birth.vy = static_cast<float>(vy - ay * tau);
    birth.vz = static_cast<float>(vz - az * tau);
    // Negative until advanceAge runs: -0.04 plus a step of 0.1 leaves an age of 0.06.
    birth.age = static_cast<float>(-tau);
    birth.lifetime = static_cast<float>(lifetime);
    birth.key = origin.key;
    node.pool.push(birth, m_phases.data());
    if (m_recordsEvents && node.birthIsEvent) {
        SimulationEvent event;
        event.kind = node.birthEvent;
        // Events use the true birth time and the origin's position, not the back-dated state
        // stored in the pool.
        event.timeSeconds = m_time + tau;
        event.x = static_cast<float>(origin.x);
        event.y = static_cast<float>(origin.y);
        if (event.kind == SimulationEventKind::Launch) {
            event.speed = static_cast<float>(std::abs(speed));
        }
        m_events.push_back(event);
    }
    ++m_liveCount;
    ++m_profile.born;
    return true;
}

void Simulation::integrate(double dtSeconds)
{
    const auto dt = static_cast<float>(dtSeconds);
    const float halfDt2 = 0.5f * dt * dt;
    for (Node& node : m_nodes) {
        ParticlePool& pool = node.pool;
        const ParticlePool::Rates& rates = pool.rates();
        const std::size_t n = pool.size();
        float* x = pool.x().data();
        float* y = pool.y().data();
        float* vx = pool.vx().data();
        float* vy = pool.vy().data();
        const float ax = rates.xAcceleration;
        const float ay = rates.yAcceleration;
        for (std::size_t i = 0; i < n; ++i) {
            // The position must be updated before the velocity. With velocity 10, acceleration 4
            // and dt 0.5 it moves by 5.5, exact for constant acceleration; updating the velocity
            // first would give 6.5.
            x[i] += vx[i] * dt + ax * halfDt2;
            vx[i] += ax * dt;
        }
        for (std::size_t i = 0; i < n; ++i) {
            y[i] += vy[i] * dt + ay * halfDt2;
            vy[i] += ay * dt;
        }
        if (pool.hasDepth()) {
            float* z = pool.z().data();
            float* vz = pool.vz().data();
            const float az = rates.zAcceleration;
            for (std::size_t i = 0; i < n; ++i) {
                z[i] += vz[i] * dt + az * halfDt2;
                vz[i] += az * dt;
            }
        }
    }
}

// Must run after emission, which needs ages at the start of the step, and before cull, which
// compares the new ages with the lifetimes.
void Simulation::advanceAge(double dtSeconds)
{
    const auto dt = static_cast<float>(dtSeconds);
    for (Node& node : m_nodes) {
        float* age = node.pool.age().data();
        const std::size_t n = node.pool.size();
        for (std::size_t i = 0; i < n; ++i) {
            age[i] += dt;
        }
    }
}

void Simulation::cull()
{
    constexpr std::size_t kBlock = 16;
    for (Node& node : m_nodes) {
        ParticlePool& pool = node.pool;
        // swapRemove never reallocates, so the pointers stay valid while it runs.
        const float* age = pool.age().data();
        const float* lifetime = pool.lifetime().data();
        std::size_t i = 0;
        while (i < pool.size()) {
            // Skip whole blocks of survivors with a branch-free test.
            if (i + kBlock <= pool.size()) {
                // One dead particle in the block sends the loop to the single test below, and the
                // block test is then tried again from wherever i stands. The last few particles,
                // fewer than a block, are tested singly.
                bool anyDead = false;
                for (std::size_t k = 0; k < kBlock; ++k) {
                    anyDead |= age[i + k] >= lifetime[i + k];
                }
                if (!anyDead) {
                    i += kBlock;
                    continue;
                }
            }
            if (age[i] >= lifetime[i]) {
                pool.swapRemove(i); // slot i now holds the former last particle: test it again
                // Kept equal to the sum of the pool sizes; each removal makes room under the
                // particle limit for births in the next step.
                --m_liveCount;
                ++m_profile.died;
            } else {
                ++i;
            }
        }
    }
}

// Visits cells in pre-order and each pool in slot order, which culling can rearrange. One state
// object is reused for all calls, so a visitor must copy what it wants to keep.
void Simulation::forEachParticle(const std::function<void(const ParticleState&)>& visit) const
{
    ParticleState state;
    for (std::size_t c = 0; c < m_nodes.size(); ++c) {
        const ParticlePool& pool = m_nodes[c].pool;
        state.cellIndex = c;
        state.sprite = pool.sprite().get();
        for (std::size_t i = 0; i < pool.size(); ++i) {
            const float age = pool.age()[i];
            state.position = Vec2 { pool.x()[i], pool.y()[i] };
            state.velocity = Vec2 { pool.vx()[i], pool.vy()[i] };
            state.z = pool.z()[i];
            state.age = age;
            state.lifetime = pool.lifetime()[i];
            // Colour, scale and angle are not integrated each step like the position; they are
            // worked out from the particle's age when asked for.
            state.color = pool.colorAt(i, age);
            state.scale = pool.scaleAt(i, age);
            state.angle = pool.angleAt(i, age);
            visit(state);
        }
    }
}

} // namespace starbloom::particles
