/*
 * Makes the frames and sound of a movie on a worker thread and passes them to the encoder in
 * order. For each frame the loop steps a private simulation to the frame's time, draws it, renders
 * the slice of sound that belongs to it and queues both together. Atomics are the only state that
 * changes on both sides: the stop flag goes in, the frame count and two failure flags come out. A
 * frame counts only once the encoder has queued it.
 */
#include "movie/RecordingRenderer.h"

#include "media/MovieEncoderThread.h"
#include "particles/Renderer.h"
#include "render/FrameClock.h"
#include "sound/FireworksSynth.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace sp = starbloom::particles;

RecordingRenderer::RecordingRenderer(RecordingSource source, MovieEncoderThread& encoder)
    : m_source(std::move(source))
    , m_encoder(encoder)
{
}

RecordingRenderer::~RecordingRenderer()
{
    // The thread uses the members, and destroying a std::thread that is still joinable ends the
    // program.
    stop();
}

void RecordingRenderer::start()
{
    // A thread that has run to its end stays joinable until stop() joins it, so until then a
    // second call does nothing.
    if (m_thread.joinable()) {
        return;
    }
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void RecordingRenderer::stop()
{
    // Set before the join: run() polls the flag while stepping and passes it to the encoder's
    // wait. Without it the join would last until the recording ended.
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

QImage RecordingRenderer::draw(
    const RecordingSource& source, const sp::Simulation& simulation, sp::Renderer& renderer)
{
    // Zero, negative and NaN ratios all fail this test and give 1.
    const double ratio = source.pixelRatio > 0.0 ? source.pixelRatio : 1.0;
    // Rounded to whole pixels, at least one each way: 641 points at ratio 1.5 are 961.5, so 962
    // pixels.
    const QSize pixels(std::max(1, static_cast<int>(std::lround(source.frameSize.width() * ratio))),
        std::max(1, static_cast<int>(std::lround(source.frameSize.height() * ratio))));
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    sp::RenderTarget target;
    target.pixels = image.bits();
    target.width = image.width();
    target.height = image.height();
    target.strideBytes = image.bytesPerLine();
    target.order = sp::PixelOrder::Bgra8888;
    target.pixelsPerPoint = ratio;
    // The stage's bottom-left corner is the frame's.
    target.originPoints = { 0.0, 0.0 };
    target.background = source.background;
    target.highlights = source.highlights;
    // The renderer gets a bare pointer and a stride, so only a backdrop of exactly the target's
    // size is used; otherwise the background colour stands alone.
    if (!source.backdrop.isNull() && source.backdrop.size() == pixels) {
        target.backdrop = source.backdrop.constBits();
        target.backdropStrideBytes = source.backdrop.bytesPerLine();
    }
    renderer.render(simulation, target);
    if (pixels != source.frameSize) {
        // As a snapshot of a high-resolution screen is brought to points.
        image = image.scaled(source.frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

std::int64_t RecordingRenderer::soundFramesBefore(std::int64_t frame, int framesPerSecond)
{
    const std::int64_t fps = std::max(1, framesPerSecond);
    // Integer division rounded to nearest. At 24 frames per second each frame has 2000 sound
    // frames; at 36 the totals 1333, 2667, 4000 give slices of 1333, 1334 and 1333, with no drift.
    return (2 * frame * kSoundRate + fps) / (2 * fps);
}

void RecordingRenderer::run()
{
    sp::Simulation simulation = m_source.simulation;
    std::optional<starbloom::sound::FireworksSynth> synth;
    if (m_source.withSound) {
        starbloom::sound::FireworksSynth::Settings settings;
        settings.sampleRate = kSoundRate;
        settings.space.stageWidthPoints = m_source.frameSize.width();
        settings.space.stageHeightPoints = m_source.frameSize.height();
        settings.space.distanceMetres = m_source.soundDistanceMetres;
        synth.emplace(settings);
        // Switched on before the first step, since the synth is fed from these events.
        simulation.setRecordsEvents(true);
    }
    // The track starts with the first frame made here.
    const double soundOrigin = m_source.frameSeconds(m_rendered.load());
    double simulatedBefore = simulation.time();
    double secondsBefore = soundOrigin;
    starbloom::render::FrameClock clock({ m_source.framesPerSecond, 1 });
    sp::Renderer renderer;
    std::size_t nextChange = 0;
    const std::string path(RecordingSource::kBirthRatePath);
    for (std::int64_t frame = m_rendered.load(); frame < m_source.frameCount; ++frame) {
        const double seconds = m_source.frameSeconds(frame);
        // Each rate change at its own time, also between two frames.
        while (nextChange < m_source.rateChanges.size()
            && m_source.rateChanges[nextChange].seconds <= seconds) {
            const RecordingSource::RateChange& change = m_source.rateChanges[nextChange];
            // Steps up to the change first, so the old rate governs the time before it. At 24
            // frames per second a change at 0.05 s is applied between frame 1 (0.042 s) and frame
            // 2 (0.083 s).
            if (!clock.advanceToTime(simulation, change.seconds, &m_stop)) {
                return;
            }
            simulation.setValue(path, change.birthRate);
            ++nextChange;
        }
        if (!clock.advanceToFrame(simulation, frame, &m_stop) || m_stop.load()) {
            return;
        }
        const QImage image = draw(m_source, simulation, renderer);
        if (image.isNull()) {
            m_outOfMemory = true;
            return;
        }
        std::vector<float> sound;
        if (synth) {
            // What happened since the last frame, at its times; then the sound of this frame.
            synth->addStep(simulation.events(), simulatedBefore,
                simulation.time() - simulatedBefore, secondsBefore - soundOrigin,
                seconds - secondsBefore);
            // Cleared once the synth has them, so that no event sounds twice and the list does not
            // grow with the movie.
            simulation.clearEvents();
            simulatedBefore = simulation.time();
            secondsBefore = seconds;
            const std::int64_t frames = soundFramesBefore(frame + 1, m_source.framesPerSecond)
                - soundFramesBefore(frame, m_source.framesPerSecond);
            // Two floats for each sound frame.
            sound.resize(static_cast<std::size_t>(frames) * 2);
            synth->render(sound.data(), static_cast<std::size_t>(frames));
        }
        const MovieEncoderThread::Push pushed
            = m_encoder.pushWaiting(image, std::move(sound), m_stop);
        if (pushed == MovieEncoderThread::Push::Stopped) {
            m_encoderStopped = true;
            return;
        }
        // A result that is neither Queued nor Stopped ends the thread without setting a flag, and
        // the frame stays uncounted.
        if (pushed != MovieEncoderThread::Push::Queued) {
            return;
        }
        ++m_rendered;
    }
}
