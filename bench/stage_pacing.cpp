// Frame pacing of the stage: shows the starting display at 640 x 480 on the current display
// for a number of seconds and prints the spread of the intervals between painted frames and
// the CPU time of the process. Run: bench_stage_pacing [seconds] [floor]  (needs a display;
// see scripts/measure-cpu.sh, which runs it under Xvfb).
//
// With "floor", no particles: a plain widget repaints a 160 x 160 part of a 640 x 480 picture
// sixty times a second, about the area the starting display changes per frame. Its CPU time is
// what the window system path alone costs at this frame rate, the floor under the stage's.

#include "FireworksTree.h"
#include "particles/Simulation.h"
#include "stage/StageView.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Repaints the same square of a picture every frame, as the stage repaints what changed.
class FloorView : public QWidget {
public:
    FloorView()
        : m_picture(640, 480, QImage::Format_RGB32)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        m_picture.fill(Qt::black);
        QPainter(&m_picture).fillRect(240, 160, 160, 160, QColor(255, 240, 209));
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(16);
        connect(&m_timer, &QTimer::timeout, this, [this] { update(240, 160, 160, 160); });
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        m_timer.start();
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        for (const QRect& r : event->region()) {
            painter.drawImage(r, m_picture, r);
        }
    }

private:
    QImage m_picture;
    QTimer m_timer;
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
    const bool floor = argc > 2 && std::strcmp(argv[2], "floor") == 0;
    starbloom::particles::Simulation simulation(starbloom::particles::testing::fireworksLayer(
        starbloom::particles::testing::sparkSprite()));
    StageView stage;
    FloorView plain;
    QWidget& view = floor ? static_cast<QWidget&>(plain) : stage;
    view.resize(640, 480);
    PaintClock paints;
    view.installEventFilter(&paints);
    if (!floor) {
        stage.setSimulation(&simulation);
    }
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
    std::printf("process CPU: %.2f %% of one core, %.0f us per frame%s\n", 100.0 * cpu / seconds,
        1e6 * cpu / static_cast<double>(intervals.size() + 1),
        floor ? " (floor: no particles)" : "");
    return 0;
}
