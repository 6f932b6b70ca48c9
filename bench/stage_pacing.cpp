// Frame pacing of the stage: shows the starting display at 640 x 480 on the current display
// for a number of seconds and prints the spread of the intervals between painted frames and
// the CPU time of the process. Run: bench_stage_pacing [seconds]  (needs a display; see
// scripts/measure-cpu.sh, which runs it under Xvfb).

#include "FireworksTree.h"
#include "particles/Simulation.h"
#include "stage/StageView.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class PaintClock : public QObject {
public:
    std::vector<Clock::time_point> times;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            times.push_back(Clock::now());
        }
        return QObject::eventFilter(watched, event);
    }
};

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    starbloom::particles::Simulation simulation(starbloom::particles::testing::fireworksLayer(
        starbloom::particles::testing::sparkSprite()));
    StageView view;
    view.resize(640, 480);
    PaintClock paints;
    view.installEventFilter(&paints);
    view.setSimulation(&simulation);
    view.show();

    // The first seconds (start-up, the first rockets) are not counted.
    constexpr int kWarmUpMs = 3000;
    double cpuAtStart = 0;
    QTimer::singleShot(kWarmUpMs, [&] {
        paints.times.clear();
        cpuAtStart = cpuSeconds();
    });
    QTimer::singleShot(kWarmUpMs + static_cast<int>(seconds * 1000), &app, &QApplication::quit);
    app.exec();
    const double cpu = cpuSeconds() - cpuAtStart;

    std::vector<double> intervals;
    for (std::size_t i = 1; i < paints.times.size(); ++i) {
        intervals.push_back(
            std::chrono::duration<double, std::milli>(paints.times[i] - paints.times[i - 1])
                .count());
    }
    if (intervals.empty()) {
        std::printf("no frames painted\n");
        return 1;
    }
    std::sort(intervals.begin(), intervals.end());
    const auto at = [&intervals](double q) {
        return intervals[std::min(intervals.size() - 1,
            static_cast<std::size_t>(q * static_cast<double>(intervals.size())))];
    };
    std::printf("frames %zu in %.1f s (%.2f per second)\n", intervals.size() + 1, seconds,
        static_cast<double>(intervals.size()) / seconds);
    std::printf("frame interval ms: p1 %.2f  p50 %.2f  p99 %.2f  max %.2f\n", at(0.01), at(0.5),
        at(0.99), intervals.back());
    std::printf("process CPU: %.2f %% of one core\n", 100.0 * cpu / seconds);
    return 0;
}
