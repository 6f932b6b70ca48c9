/*
 * Runs a render as two threads joined by a queue: the calling thread draws frames and a writer
 * thread hands them to the sink. A fixed set of buffers circulates from free to ready and back, so
 * a slow writer makes the renderer wait in takeFree() instead of using more memory. The sink is
 * opened before the writer starts and finished or aborted after it has been joined, so its calls
 * never overlap. A failure on the writer's side or an interruption on the renderer's side closes
 * the queue, which releases whichever side is waiting.
 */
#include "render/RenderJob.h"

#include "render/LightAlpha.h"
#include "render/Progress.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace starbloom::render {

namespace {

// Frames in flight between the renderer and the writer: one being drawn, one being written,
// one waiting.
constexpr std::size_t kBuffers = 3;

// One frame's pixels and, for high-range outputs, its light.
struct FrameBuffer {
    std::vector<std::uint8_t> rgba;
    // Four floats per pixel, or empty when the sink does not want light.
    std::vector<float> light;
};

// Buffers handed between the two threads, in frame order.
class FrameQueue {
public:
    FrameQueue(std::size_t pixels, bool withLight)
    {
        // These are the only pixel allocations of the queue. At 1920x1080 each buffer holds
        // 8294400 bytes of rgba, plus 33177600 bytes of light when asked for.
        for (std::size_t i = 0; i < kBuffers; ++i) {
            m_free.push_back(FrameBuffer { std::vector<std::uint8_t>(pixels * 4),
                std::vector<float>(withLight ? pixels * 4 : 0) });
        }
    }

    // A free buffer, or nullopt once the queue is closed.
    std::optional<FrameBuffer> takeFree()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty() || m_closed; });
        // Closing wins even when a buffer is free, so the renderer does not draw a frame that
        // nobody will write.
        if (m_closed) {
            return std::nullopt;
        }
        auto buffer = std::move(m_free.front());
        m_free.pop_front();
        return buffer;
    }
    void giveFree(FrameBuffer buffer)
    {
        {
            std::lock_guard lock(m_mutex);
            m_free.push_back(std::move(buffer));
        }
        // One condition variable serves both sides, so every change wakes all waiters and each
        // checks its own condition again.
        m_changed.notify_all();
    }
    void push(FrameBuffer buffer)
    {
        {
            std::lock_guard lock(m_mutex);
            m_ready.push_back(std::move(buffer));
        }
        m_changed.notify_all();
    }
    // The next frame to write, or nullopt when no more will come.
    std::optional<FrameBuffer> takeReady()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended || m_closed; });
        // After end() the queued frames still come out and nullopt follows once the queue is
        // empty; after close() they are dropped.
        if (m_closed || m_ready.empty()) {
            return std::nullopt;
        }
        auto buffer = std::move(m_ready.front());
        m_ready.pop_front();
        return buffer;
    }
    // No more frames: the writer finishes those queued.
    void end()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_changed.notify_all();
    }
    // Stop at once, both sides.
    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<FrameBuffer> m_free;
    std::deque<FrameBuffer> m_ready;
    bool m_ended = false;
    bool m_closed = false;
};

} // namespace

// Footage and sink are held by reference and must outlive the job.
RenderJob::RenderJob(Footage& footage, FrameSink& sink, long long frameCount, bool transparent)
    : m_footage(footage)
    , m_sink(sink)
    , m_frameCount(frameCount)
    , m_transparent(transparent)
{
}

void RenderJob::setProgress(std::FILE* stream, bool terminal)
{
    m_progressStream = stream;
    m_terminal = terminal;
}

RenderJob::Result RenderJob::run()
{
    Result result;
    if (!m_sink.open(result.error)) {
        result.outcome = Outcome::Failed;
        return result;
    }
    const auto& settings = m_footage.settings();
    const auto pixels
        = static_cast<std::size_t>(settings.width) * static_cast<std::size_t>(settings.height);
    const bool withLight = m_sink.wantsLight();
    FrameQueue queue(pixels, withLight);
    std::optional<Progress> progress;
    if (m_progressStream != nullptr) {
        progress.emplace(m_progressStream, m_frameCount, m_terminal);
    }

    std::mutex failureMutex;
    std::string failure;
    std::atomic<bool> failed { false };
    std::atomic<long long> written { 0 };
    std::thread writer([&] {
        while (auto frame = queue.takeReady()) {
            // The conversion works in place on the writer's thread, which owns the buffer until
            // giveFree(), and must come before the sink reads the pixels.
            if (m_transparent) {
                lightToStraightAlpha(frame->rgba.data(), pixels);
            }
            std::string why;
            const bool appended = withLight
                ? m_sink.appendLight(frame->rgba.data(), frame->light.data(), why)
                : m_sink.append(frame->rgba.data(), why);
            if (!appended) {
                {
                    std::lock_guard lock(failureMutex);
                    failure = why;
                }
                failed = true;
                // Wakes a renderer waiting for a free buffer; this frame's buffer is not given
                // back, so without the close it could wait forever.
                queue.close();
                return;
            }
            // Counted only after the sink took the frame, so a refused frame is not part of the
            // result.
            const long long done = ++written;
            queue.giveFree(std::move(*frame));
            if (progress) {
                progress->update(done);
            }
        }
    });

    bool interrupted = false;
    for (long long k = 0; k < m_frameCount; ++k) {
        if (m_interrupt != nullptr && m_interrupt->load()) {
            interrupted = true;
            break;
        }
        auto buffer = queue.takeFree();
        if (!buffer) {
            break; // the writer failed
        }
        // The buffer still holds an earlier frame's pixels, or zeros on first use, when it is
        // passed here.
        m_footage.render(
            m_firstFrame + k, buffer->rgba.data(), withLight ? buffer->light.data() : nullptr);
        queue.push(std::move(*buffer));
    }
    // An interruption throws away queued frames, since the sink is aborted anyway. Otherwise the
    // writer drains them first.
    if (interrupted) {
        queue.close();
    } else {
        queue.end();
    }
    // From here on this thread alone uses the sink, the progress and failure, so failure is read
    // below without its mutex.
    writer.join();
    if (progress) {
        progress->finish();
    }
    result.frames = written;

    // An interruption may also make the sink fail (a movie writer stops on the same flag):
    // it is still an interruption.
    const auto wasInterrupted
        = [&] { return interrupted || (m_interrupt != nullptr && m_interrupt->load()); };
    if (failed || wasInterrupted()) {
        m_sink.abort();
        // The flag is read again, and an interruption outranks a failure of the sink.
        result.outcome = wasInterrupted() ? Outcome::Interrupted : Outcome::Failed;
        result.error = failure;
        return result;
    }
    if (!m_sink.finish(result.error)) {
        // A sink may already have aborted itself in finish(), as PngSequenceSink does when a
        // rename fails, so abort() has to bear a second call.
        m_sink.abort();
        result.outcome = wasInterrupted() ? Outcome::Interrupted : Outcome::Failed;
        return result;
    }
    result.outcome = Outcome::Done;
    return result;
}

} // namespace starbloom::render
