/*
 * Turns a clock reading into the slots still owed by comparing the last due slot with the number
 * filled; planning changes nothing, so the caller reports each delivered frame through repeated()
 * or captured().
 */
#include "movie/FrameSlots.h"

#include <algorithm>
#include <cmath>

FrameSlots::FrameSlots(double framesPerSecond, std::int64_t count)
    : m_rate(framesPerSecond > 0.0 ? framesPerSecond : 1.0)
    , m_count(std::max<std::int64_t>(count, 0))
{
}

std::int64_t FrameSlots::dueSlot(double elapsedSeconds) const
{
    // The negated test also sends a NaN time here, before the integer cast.
    if (m_count == 0 || !(elapsedSeconds >= -0.5 / m_rate)) {
        return -1;
    }
    const double slot = std::floor(elapsedSeconds * m_rate + 0.5);
    if (slot >= static_cast<double>(m_count - 1)) {
        return m_count - 1;
    }
    return static_cast<std::int64_t>(slot);
}

FrameSlots::Plan FrameSlots::planAt(double elapsedSeconds) const
{
    const std::int64_t due = dueSlot(elapsedSeconds);
    if (due < m_filled) {
        return {};
    }
    if (m_filled == 0) {
        return { 0, true };
    }
    // With 3 slots filled and slot 5 due, 2 repeats fill slots 3 and 4.
    return { due - m_filled, true };
}

FrameSlots::Plan FrameSlots::planRest() const
{
    if (m_filled == 0) {
        return {};
    }
    return { m_count - m_filled, false };
}

void FrameSlots::repeated()
{
    if (m_filled < m_count) {
        ++m_filled;
        ++m_repeated;
    }
}

void FrameSlots::captured()
{
    if (m_filled < m_count) {
        ++m_filled;
    }
}
