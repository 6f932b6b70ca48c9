#pragma once

#include <optional>
#include <string>

namespace starbloom::render {

// Frames per second as an exact fraction: 30/1, or 24000/1001 for what editors call 23.976.
// Frame k of footage at this rate starts at k * seconds / frames seconds exactly.
struct FrameRate {
    int frames = 30;
    int seconds = 1;

    double perSecond() const { return static_cast<double>(frames) / seconds; }
    // Start of frame k in seconds (the nearest double to k * seconds / frames).
    double timeOf(long long frame) const;
    // The frame nearest to a time (halves round up).
    long long nearestFrame(double timeSeconds) const;
    // "30", "23.976", "29.97": whole rates as numbers, NTSC rates as editors write them,
    // others as "frames/seconds".
    std::string text() const;

    // "30", "24000/1001", or an NTSC rate in decimals ("23.976", "29.97", "59.94", "47.952",
    // "119.88": N * 1000 / 1001 for whole N); nullopt for anything else, a zero or a rate
    // outside 1 .. maxPerSecond.
    static std::optional<FrameRate> parse(const std::string& text, int maxPerSecond);

    friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

} // namespace starbloom::render
