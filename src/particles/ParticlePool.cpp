/*
 * Keeps the parallel arrays of a particle pool in step as particles are added, removed and
 * cleared. Most arrays hold one entry per particle, while the accumulators and birth counts hold a
 * row of m_subCellCount entries. A new array has to be handled in push, swapRemove and clear
 * alike, or its entries would slip against the others.
 */
#include "particles/ParticlePool.h"

namespace starbloom::particles {

void ParticlePool::push(const Birth& birth, const float* accumulatorPhases)
{
    // std::vector grows geometrically, so the steady state allocates nothing.
    m_x.push_back(birth.x);
    m_y.push_back(birth.y);
    m_vx.push_back(birth.vx);
    m_vy.push_back(birth.vy);
    m_age.push_back(birth.age);
    m_lifetime.push_back(birth.lifetime);
    m_z.push_back(birth.z);
    m_vz.push_back(birth.vz);
    m_red.push_back(birth.color.r);
    m_green.push_back(birth.color.g);
    m_blue.push_back(birth.color.b);
    m_alpha.push_back(birth.color.a);
    m_scale.push_back(birth.scale);
    m_spin.push_back(birth.spin);
    // Rows lie end to end: with 3 sub-cells, particle 2 owns entries 6 to 8.
    m_accumulators.insert(
        m_accumulators.end(), accumulatorPhases, accumulatorPhases + m_subCellCount);
    m_birthCounts.insert(m_birthCounts.end(), m_subCellCount, 0);
    m_key.push_back(birth.key);
    // Stays set until clear(), even once the particle that set it is removed.
    if (birth.z != 0.0f || birth.vz != 0.0f) {
        m_hasDepth = true;
    }
}

// i must be below size(), so the pool may not be empty. A loop that counts up while removing has
// to look at slot i again, as it may now hold a particle not yet visited.
void ParticlePool::swapRemove(std::size_t i)
{
    const std::size_t last = m_x.size() - 1;
    if (i != last) {
        m_x[i] = m_x[last];
        m_y[i] = m_y[last];
        m_vx[i] = m_vx[last];
        m_vy[i] = m_vy[last];
        m_age[i] = m_age[last];
        m_lifetime[i] = m_lifetime[last];
        m_z[i] = m_z[last];
        m_vz[i] = m_vz[last];
        m_red[i] = m_red[last];
        m_green[i] = m_green[last];
        m_blue[i] = m_blue[last];
        m_alpha[i] = m_alpha[last];
        m_scale[i] = m_scale[last];
        m_spin[i] = m_spin[last];
        for (std::size_t j = 0; j < m_subCellCount; ++j) {
            m_accumulators[i * m_subCellCount + j] = m_accumulators[last * m_subCellCount + j];
            m_birthCounts[i * m_subCellCount + j] = m_birthCounts[last * m_subCellCount + j];
        }
        m_key[i] = m_key[last];
    }
    m_x.pop_back();
    m_y.pop_back();
    m_vx.pop_back();
    m_vy.pop_back();
    m_age.pop_back();
    m_lifetime.pop_back();
    m_z.pop_back();
    m_vz.pop_back();
    m_red.pop_back();
    m_green.pop_back();
    m_blue.pop_back();
    m_alpha.pop_back();
    m_scale.pop_back();
    m_spin.pop_back();
    m_accumulators.resize(m_accumulators.size() - m_subCellCount);
    m_birthCounts.resize(m_birthCounts.size() - m_subCellCount);
    m_key.pop_back();
}

void ParticlePool::clear()
{
    // The buffers keep their capacity for the next particles; sprite, name and rates stay as well.
    for (auto* v : { &m_x, &m_y, &m_vx, &m_vy, &m_age, &m_lifetime, &m_z, &m_vz, &m_red, &m_green,
             &m_blue, &m_alpha, &m_scale, &m_spin, &m_accumulators }) {
        v->clear();
    }
    m_birthCounts.clear();
    m_key.clear();
    m_hasDepth = false;
}

void ParticlePool::setSprite(const std::shared_ptr<const Sprite>& sprite)
{
    // An unchanged sprite costs one pointer comparison and leaves the reference count alone.
    if (m_sprite != sprite) {
        m_sprite = sprite;
    }
}

void ParticlePool::setName(const std::string& name)
{
    if (m_name != name) {
        m_name = name;
    }
}

} // namespace starbloom::particles
