#include "stage/StageView.h"

#include "particles/Renderer.h"
#include "particles/Simulation.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace sp = starbloom::particles;

namespace {

// Longest simulated step taken at once: after a stall (suspend, a modal loop) the display
// continues instead of jumping ahead by seconds.
constexpr double kMaxStepSeconds = 0.1;

// Renderer buffers never exceed this many device pixels, whatever size the stage is given.
constexpr qint64 kMaxFramePixels = 4096LL * 4096LL;

} // namespace

StageView::StageView(QWidget* parent)
    : QWidget(parent)
    , m_renderer(std::make_unique<sp::Renderer>())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StageView::tick);
}

StageView::~StageView() = default;

void StageView::setSimulation(sp::Simulation* simulation)
{
    m_simulation = simulation;
    refresh();
}

void StageView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    refresh();
}

void StageView::setBackdrop(const QImage& picture, BackdropFit fit, int dimPercent)
{
    m_backdropPicture = picture;
    m_backdropFit = fit;
    m_backdropDim = std::clamp(dimPercent, 0, 100);
    m_backdropFrame = QImage();
    refresh();
}

void StageView::setHighlights(starbloom::particles::Highlights highlights)
{
    if (highlights == m_highlights) {
        return;
    }
    m_highlights = highlights;
    refresh();
}

bool StageView::running() const
{
    return m_simulation != nullptr && m_simulation->layer().speed != 0.0F && isVisible();
}

void StageView::updateTimer()
{
    if (!running()) {
        if (m_timer.isActive() && m_stepObserver && m_simulation != nullptr) {
            m_stepObserver(m_simulation->time(), 0.0, static_cast<double>(m_periodNs) * 1e-9);
        }
        m_timer.stop();
        return;
    }
    if (!m_timer.isActive()) {
        double hz = 60.0;
        if (const QScreen* s = screen(); s != nullptr && s->refreshRate() >= 20.0) {
            hz = s->refreshRate();
        }
        m_periodNs = std::llround(1e9 / hz);
        m_pace.start();
        m_nextFrameNs = m_periodNs;
        m_clock.start();
        scheduleTick();
    }
}

void StageView::scheduleTick()
{
    // Frame times are multiples of the period from one start, so timer rounding never adds
    // up into a beat against the screen; a late frame moves the schedule, never bunches up.
    const qint64 now = m_pace.nsecsElapsed();
    if (m_nextFrameNs < now) {
        m_nextFrameNs += ((now - m_nextFrameNs) / m_periodNs + 1) * m_periodNs;
    }
    m_timer.start(static_cast<int>((m_nextFrameNs - now + 999999) / 1000000));
}

void StageView::refresh()
{
    m_frameDirty = true;
    updateTimer();
    update();
}

QRect StageView::visibleArea() const
{
    return visibleRegion().boundingRect().intersected(rect());
}

void StageView::tick()
{
    if (!running()) {
        // The display stopped: said once, as a step without simulated time.
        if (m_stepObserver && m_simulation != nullptr) {
            m_stepObserver(m_simulation->time(), 0.0, static_cast<double>(m_periodNs) * 1e-9);
        }
        m_timer.stop();
        return;
    }
    m_nextFrameNs += m_periodNs;
    scheduleTick();
    const double elapsed = static_cast<double>(m_clock.nsecsElapsed()) * 1e-9;
    m_clock.restart();
    const double simStart = m_simulation->time();
    const double step = std::min(elapsed, kMaxStepSeconds);
    m_simulation->step(step);
    if (m_stepObserver) {
        m_stepObserver(simStart, m_simulation->time() - simStart, step);
    }
    const QRect area = visibleArea();
    if (m_frameDirty || m_frame.isNull() || !m_frameRect.contains(area)) {
        m_frameDirty = true;
        update();
        return;
    }
    // The kept image goes on from the last frame; only what changed is repainted.
    renderFrame(m_frameRect);
    const double scale = m_frame.devicePixelRatio();
    QRegion changed;
    for (const sp::PixelRect& r : m_renderer->changedRects()) {
        const QRectF points(r.x / scale, r.y / scale, r.width / scale, r.height / scale);
        changed += points.translated(m_frameRect.topLeft()).toAlignedRect();
    }
    if (!changed.isEmpty()) {
        update(changed);
    }
}

void StageView::renderFrame(const QRect& area)
{
    // Only the painted part of the stage is rendered, so a stage of any size costs no more
    // than the part of it on screen; the buffer is capped as well.
    const QRect part = area.intersected(rect());
    const double dpr = devicePixelRatioF();
    qint64 pw = std::lround(part.width() * dpr);
    qint64 ph = std::lround(part.height() * dpr);
    if (pw <= 0 || ph <= 0) {
        return;
    }
    double scale = dpr;
    if (pw * ph > kMaxFramePixels) {
        // Render at a lower density and let the painter scale it up.
        const double shrink
            = std::sqrt(static_cast<double>(kMaxFramePixels) / static_cast<double>(pw * ph));
        scale = dpr * shrink;
        pw = std::max<qint64>(1, static_cast<qint64>(static_cast<double>(pw) * shrink));
        ph = std::max<qint64>(1, static_cast<qint64>(static_cast<double>(ph) * shrink));
    }
    const QSize pixels(static_cast<int>(pw), static_cast<int>(ph));
    if (m_frame.size() != pixels) {
        m_frame = QImage(pixels, QImage::Format_RGB32);
        m_renderer->invalidate();
    }
    m_frame.setDevicePixelRatio(scale);
    m_frameRect = part;

    QElapsedTimer t;
    t.start();
    sp::RenderTarget target;
    target.pixels = m_frame.bits();
    target.width = m_frame.width();
    target.height = m_frame.height();
    target.strideBytes = m_frame.bytesPerLine();
    target.order = sp::PixelOrder::Bgra8888;
    target.keepsLastFrame = true; // m_frame is only ever drawn by m_renderer
    target.highlights = m_highlights;
    target.pixelsPerPoint = scale;
    // Layer coordinates have their origin at the stage's bottom left, y up.
    target.originPoints = { static_cast<double>(part.left()),
        static_cast<double>(height() - part.top() - part.height()) };
    const double alpha = m_background.alphaF();
    target.background = { static_cast<float>(m_background.redF() * alpha),
        static_cast<float>(m_background.greenF() * alpha),
        static_cast<float>(m_background.blueF() * alpha), 1.0F };
    if (m_backdropPicture.isNull()) {
        m_backdropFrame = QImage();
    } else {
        if (m_backdropFrame.isNull() || m_backdropFrameRect != part || m_backdropFrameScale != scale
            || m_backdropFrame.size() != pixels) {
            const QSize whole(static_cast<int>(std::lround(width() * scale)),
                static_cast<int>(std::lround(height() * scale)));
            const QRect inWhole(static_cast<int>(std::lround(part.left() * scale)),
                static_cast<int>(std::lround(part.top() * scale)), pixels.width(), pixels.height());
            m_backdropFrame = backdropPart(
                m_backdropPicture, whole, inWhole, m_backdropFit, m_backdropDim, scale);
            m_backdropFrameRect = part;
            m_backdropFrameScale = scale;
            // New pixels at the same address would not be noticed.
            m_renderer->invalidate();
        }
        if (m_backdropFrame.size() == pixels) {
            target.backdrop = m_backdropFrame.constBits();
            target.backdropStrideBytes = m_backdropFrame.bytesPerLine();
        }
    }
    if (m_simulation != nullptr) {
        m_renderer->render(*m_simulation, target);
    } else {
        m_frame.fill(m_background);
        m_renderer->invalidate();
    }
    m_lastFrameMs = static_cast<double>(t.nsecsElapsed()) * 1e-6;
    m_frameDirty = false;
}

void StageView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect().intersected(rect());
    if (m_frameDirty || m_frame.isNull() || !m_frameRect.contains(area)) {
        renderFrame(visibleArea().united(area));
    }
    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(area, m_background);
        return;
    }
    // Only the damaged parts go to the window.
    const double scale = m_frame.devicePixelRatio();
    for (const QRect& r : event->region()) {
        const QRect part = r.intersected(m_frameRect);
        const QRectF source((part.left() - m_frameRect.left()) * scale,
            (part.top() - m_frameRect.top()) * scale, part.width() * scale, part.height() * scale);
        painter.drawImage(QRectF(part), m_frame, source);
    }
}

void StageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_frameDirty = true;
}

void StageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void StageView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
