#pragma once

#include <cstdint>

// Which frames a recording owes at a moment of its capture clock. Frame k of the movie is due
// at k / rate seconds after capture started, so the movie lasts its length and plays at real
// speed whatever the timer does: a tick that comes late fills the slot that is due by then,
// slots that no tick filled repeat the frame before them, and the movie holds exactly `count`
// frames. A slot is due from half a frame interval before its time, so a tick that comes a
// little early is not taken for the previous slot.
class FrameSlots {
public:
    // What one tick should hand to the encoder, in this order: `repeats` copies of the frame
    // delivered last, then a new capture when `capture` is true.
    struct Plan {
        std::int64_t repeats = 0;
        bool capture = false;

        bool operator==(const Plan&) const = default;
    };

    // `framesPerSecond` > 0; `count` frames in all (length × rate).
    FrameSlots(double framesPerSecond, std::int64_t count);

    // The last slot that is due `elapsedSeconds` after capture started, at most count − 1;
    // −1 before the first.
    std::int64_t dueSlot(double elapsedSeconds) const;

    // The frames owed at `elapsedSeconds`. Nothing when every due slot is filled. Before
    // anything was delivered there is no frame to repeat, so the first capture takes slot 0.
    Plan planAt(double elapsedSeconds) const;
    // Every slot left, as repeats of the last frame (the capture time is over). A movie that
    // has no frame at all gets nothing.
    Plan planRest() const;

    // One slot was filled by a repeat or by a new capture.
    void repeated();
    void captured();

    std::int64_t count() const { return m_count; }
    // Slots filled so far.
    std::int64_t filled() const { return m_filled; }
    std::int64_t repeatedFrames() const { return m_repeated; }
    bool complete() const { return m_filled >= m_count; }

private:
    double m_rate;
    std::int64_t m_count;
    std::int64_t m_filled = 0;
    std::int64_t m_repeated = 0;
};
