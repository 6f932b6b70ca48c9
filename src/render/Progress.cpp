/*
 * Turns a count of finished frames into a rate, an estimate of the time left, and either a redrawn
 * bar or log lines. update() divides by the time since construction, so the rate is an average
 * over the whole render. finish() ends the line of a drawn bar, so text printed next starts on its
 * own line.
 */
#include "render/Progress.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace starbloom::render {

namespace {

std::string clockText(double seconds)
{
    // 3725 seconds gives 1:02:05; a negative estimate is held at zero.
    const auto s = static_cast<long long>(std::max(0.0, std::round(seconds)));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buffer;
}

} // namespace

Progress::Progress(std::FILE* stream, long long totalFrames, bool terminal)
    : m_stream(stream)
    , m_total(std::max(1LL, totalFrames))
    , m_terminal(terminal)
    , m_start(Clock::now())
    , m_lastDraw(m_start)
{
}

void Progress::update(long long framesDone)
{
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - m_start).count();
    const double fps = elapsed > 0 ? static_cast<double>(framesDone) / elapsed : 0.0;
    const double left = fps > 0 ? static_cast<double>(m_total - framesDone) / fps : 0.0;
    if (m_terminal) {
        // The last frame is exempt from the time limit, so the bar ends full.
        if (framesDone < m_total && now - m_lastDraw < std::chrono::milliseconds(100)) {
            return;
        }
        m_lastDraw = now;
        constexpr int kWidth = 30;
        // Integer division rounds down: 45 of 100 frames fill 1350 / 100 = 13 of the 30 cells.
        const auto filled = static_cast<int>(kWidth * framesDone / m_total);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kWidth, '.');
        std::fprintf(m_stream, "\r[%s] %lld/%lld frames  %.1f fps  %s left ", bar.c_str(),
            framesDone, m_total, fps, clockText(left).c_str());
        std::fflush(m_stream);
        m_drawn = true;
        return;
    }
    const auto tenth = static_cast<int>(10 * framesDone / m_total);
    // A jump over several tenths prints one line: going from 5 to 35 of 100 frames prints just
    // 30%.
    if (tenth > m_lastTenth) {
        m_lastTenth = tenth;
        std::fprintf(m_stream, "%d%%: %lld/%lld frames, %.1f fps, %s left\n", tenth * 10,
            framesDone, m_total, fps, clockText(left).c_str());
        std::fflush(m_stream);
    }
}

void Progress::finish()
{
    if (m_terminal && m_drawn) {
        std::fputc('\n', m_stream);
        std::fflush(m_stream);
        m_drawn = false;
    }
}

} // namespace starbloom::render
