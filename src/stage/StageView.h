#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace starbloom::particles {
class Renderer;
class Simulation;
} // namespace starbloom::particles

// The stage: shows the particle simulation and advances it by real elapsed time at about the
// display's refresh rate. While the simulation's speed is 0 the frame timer stops, so a paused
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

    bool isAnimating() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    void renderFrame(const QRect& area);
    void updateTimer();
    bool running() const;

    starbloom::particles::Simulation* m_simulation = nullptr;
    std::unique_ptr<starbloom::particles::Renderer> m_renderer;
    QImage m_frame;
    QRect m_frameRect; // the part of the stage m_frame shows, in widget points
    QTimer m_timer;
    QElapsedTimer m_clock;
    QColor m_background = Qt::black;
    double m_lastFrameMs = 0;
    bool m_frameDirty = true;
};
