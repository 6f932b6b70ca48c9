#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "media/Backdrop.h"
#include "particles/Highlights.h"

#include <functional>
#include <memory>

namespace starbloom::particles {
class Renderer;
class Simulation;
} // namespace starbloom::particles

// The stage: shows the particle simulation and advances it by real elapsed time, one frame per
// refresh of the screen on a drift-free clock. Each frame renders into the kept image and
// repaints only the blocks that hold light now or did in the last frame, so a dark stage
// costs next to nothing. While the simulation's speed is 0 the frame clock stops, so a paused
// display costs no CPU; `refresh()` redraws one frame without advancing (a new background
// colour while paused, a new size).
class StageView : public QWidget {
    Q_OBJECT

public:
    explicit StageView(QWidget* parent = nullptr);
    ~StageView() override;

    void setSimulation(starbloom::particles::Simulation* simulation);
    starbloom::particles::Simulation* simulation() const { return m_simulation; }

    // Call after anything the picture depends on changed (speed, background, tree values).
    void refresh();

    // Time of the last frame's step + render, for diagnostics and benchmarks.
    double lastFrameMs() const { return m_lastFrameMs; }

    QSize sizeHint() const override { return { 640, 480 }; }

    // The background drawn under the particles (the root layer's colour).
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }

    // How light beyond full intensity is drawn (soft unless the preference turned it off);
    // pictures and movies of the stage take it from here.
    void setHighlights(starbloom::particles::Highlights highlights);
    starbloom::particles::Highlights highlights() const { return m_highlights; }

    // A picture under the sparks (premultiplied RGBA, a null image for none), fitted to the
    // stage and dimmed; the background colour shows where it does not reach. Pictures and
    // movies of the stage take it from here.
    void setBackdrop(const QImage& picture, BackdropFit fit, int dimPercent);
    const QImage& backdropPicture() const { return m_backdropPicture; }
    BackdropFit backdropFit() const { return m_backdropFit; }
    int backdropDim() const { return m_backdropDim; }

    bool isAnimating() const { return m_timer.isActive(); }

    // Told after every step of the display: simulated time at its start and its length, and
    // the seconds it took; a stopped display tells one step without simulated time. Empty: no
    // one is told.
    using StepObserver = std::function<void(double simStart, double simSpan, double wallSpan)>;
    void setStepObserver(StepObserver observer) { m_stepObserver = std::move(observer); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    void scheduleTick();
    void renderFrame(const QRect& area);
    QRect visibleArea() const;
    void updateTimer();
    bool running() const;

    starbloom::particles::Simulation* m_simulation = nullptr;
    std::unique_ptr<starbloom::particles::Renderer> m_renderer;
    QImage m_frame;
    QRect m_frameRect; // the part of the stage m_frame shows, in widget points
    QTimer m_timer; // single shot, restarted towards the next frame time
    QElapsedTimer m_clock; // since the last step
    QElapsedTimer m_pace; // frame times are counted from its start
    qint64 m_periodNs = 0;
    qint64 m_nextFrameNs = 0; // on m_pace
    QColor m_background = Qt::black;
    starbloom::particles::Highlights m_highlights = starbloom::particles::Highlights::Soft;
    QImage m_backdropPicture;
    BackdropFit m_backdropFit = BackdropFit::Fill;
    int m_backdropDim = 0;
    // The backdrop fitted to the part of the stage m_frame shows; rebuilt when that part, its
    // scale or the choices change.
    QImage m_backdropFrame;
    QRect m_backdropFrameRect;
    double m_backdropFrameScale = 0.0;
    double m_lastFrameMs = 0;
    bool m_frameDirty = true;
    StepObserver m_stepObserver;
};
