#pragma once

#include <chrono>
#include <cstdio>

namespace starbloom::render {

// Progress of a render on a stream (standard error): on a terminal a bar redrawn in place
// with frames done, frames per second and time left, at most ten times a second; otherwise
// one line per tenth of the frames, so logs stay short.
class Progress {
public:
    Progress(std::FILE* stream, long long totalFrames, bool terminal);

    void update(long long framesDone);
    // Ends the bar's line (nothing for a log).
    void finish();

private:
    using Clock = std::chrono::steady_clock;

    std::FILE* m_stream;
    long long m_total;
    bool m_terminal;
    Clock::time_point m_start;
    Clock::time_point m_lastDraw;
    int m_lastTenth = 0;
    bool m_drawn = false;
};

} // namespace starbloom::render
