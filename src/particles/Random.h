#pragma once

#include <cstdint>

namespace starbloom::particles {

// xoshiro256** seeded through splitmix64: fast, and the same sequence on every machine and
// standard library (unlike the <random> distributions).
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }

    void reseed(std::uint64_t seed)
    {
        for (auto& word : m_state) {
            seed += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t next()
    {
        const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
        const std::uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotl(m_state[3], 45);
        return result;
    }

    // Uniform in [0, 1) with 53 random bits.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // Uniform in (-range, +range); draws nothing for a zero range, so cells without spread
    // cost no random numbers.
    double spread(double range)
    {
        if (range == 0.0) {
            return 0.0;
        }
        return range * (2.0 * uniform() - 1.0);
    }

    // A well-mixed key for the stream of `value` within the stream family `key`: keys of
    // neighbouring values share no visible pattern.
    static std::uint64_t mixKey(std::uint64_t key, std::uint64_t value)
    {
        std::uint64_t z = key ^ (value + 0x9E3779B97F4A7C15ULL) * 0xD1B54A32D192ED03ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t m_state[4] = {};
};

} // namespace starbloom::particles
