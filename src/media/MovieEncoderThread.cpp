/*
 * Encodes movie frames on a worker thread, fed through a bounded queue. A successful start() opens
 * the writer and launches run(), the push methods add frames, and finish() lets the queue drain or
 * abort() drops it. The queue and the running and finishing states are guarded by m_mutex; m_wake
 * tells the worker about work or a stop, and m_room tells waiting producers about a free place.
 * Each run that started ends in end(), which publishes the result and makes another start()
 * possible.
 */
#include "media/MovieEncoderThread.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <utility>

// At least one place is kept, as with a capacity of 0 no push could ever succeed.
MovieEncoderThread::MovieEncoderThread(int capacity)
    : m_capacity(std::max(capacity, 1))
{
    // The writer gets the very flag that abort() sets, not a copy of its value.
    m_writer.setCancelFlag(&m_abort);
}

MovieEncoderThread::~MovieEncoderThread()
{
    // abort() returns early when the run has already ended by itself, yet its thread may still be
    // joinable. Destroying a joinable std::thread terminates the program, hence the second join.
    abort();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

EncodeResult MovieEncoderThread::start(const QString& path, QSize size, int framesPerSecond,
    const VideoWriterOptions& options, Completion onEnded)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_running) {
            return EncodeResult::failure(QStringLiteral("A movie is already being recorded"));
        }
    }
    // A run that ended by itself leaves its thread unjoined, and assigning a new thread over a
    // joinable one would terminate the program.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_abort = false;
    m_encoded = 0;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_finishing = false;
        m_result.reset();
    }
    // When opening fails, m_running stays false: pushes answer Stopped, result() stays empty and
    // onEnded is not called.
    const EncodeResult opened = m_writer.open(path, size, framesPerSecond, options);
    if (!opened.ok) {
        return opened;
    }
    m_onEnded = std::move(onEnded);
    m_size = size;
    {
        const std::lock_guard lock(m_mutex);
        // Set before the thread exists. Set afterwards, it could overwrite the false that end()
        // stores when a run fails at once.
        m_running = true;
    }
    m_thread = std::thread([this] { run(); });
    return EncodeResult::success();
}

// Never waits. Full means the frame was not taken and may be offered again; Stopped means this run
// takes no more. The frame being encoded no longer counts against the capacity, because run()
// removes it from the queue first.
MovieEncoderThread::Push MovieEncoderThread::push(const QImage& frame)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_running || m_finishing || m_abort) {
            return Push::Stopped;
        }
        if (static_cast<int>(m_queue.size()) >= m_capacity) {
            return Push::Full;
        }
        m_queue.push_back(Queued { frame, {} });
    }
    m_wake.notify_one();
    return Push::Queued;
}

MovieEncoderThread::Push MovieEncoderThread::pushWaiting(
    const QImage& frame, const std::atomic<bool>& stop)
{
    return pushWaiting(frame, {}, stop);
}

MovieEncoderThread::Push MovieEncoderThread::pushWaiting(
    const QImage& frame, std::vector<float> sound, const std::atomic<bool>& stop)
{
    // The stop flag is the caller's and wakes nobody, so waiting looks at it now and then.
    constexpr auto kStopPoll = std::chrono::milliseconds(20);
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_running || m_finishing || m_abort) {
                return Push::Stopped;
            }
            if (static_cast<int>(m_queue.size()) < m_capacity) {
                break;
            }
            // Looked at only when there is no room, so a frame that fits is queued even if stop is
            // already set.
            if (stop.load()) {
                return Push::Full;
            }
            // Releases the lock while waiting. Every wake-up, by notice or by timeout, goes
            // through all the checks again.
            m_room.wait_for(lock, kStopPoll);
        }
        m_queue.push_back(Queued { frame, std::move(sound) });
    }
    m_wake.notify_one();
    return Push::Queued;
}

MovieEncoderThread::Push MovieEncoderThread::pushRgba(
    const std::uint8_t* rgba, std::ptrdiff_t strideBytes, RgbaAlpha alpha)
{
    {
        // Full or stopped: answer before copying anything.
        const std::lock_guard lock(m_mutex);
        if (!m_running || m_finishing || m_abort) {
            return Push::Stopped;
        }
        if (static_cast<int>(m_queue.size()) >= m_capacity) {
            return Push::Full;
        }
    }
    // Read without the lock: start() writes m_size before it sets m_running, and it does not
    // change during a run.
    const QSize frameSize = m_size;
    if (rgba == nullptr) {
        return Push::Stopped;
    }
    // A stride of zero or less stands for tightly packed rows, so a width of 1920 gives 7680
    // bytes.
    const qsizetype stride = strideBytes > 0 ? strideBytes : qsizetype(frameSize.width()) * 4;
    QImage copy(frameSize,
        alpha == RgbaAlpha::Straight ? QImage::Format_RGBA8888
                                     : QImage::Format_RGBA8888_Premultiplied);
    if (copy.isNull()) {
        // Reported as Full, so the caller can treat a failed allocation like a busy queue and try
        // again.
        return Push::Full;
    }
    const size_t rowBytes = static_cast<size_t>(frameSize.width()) * 4;
    for (int y = 0; y < frameSize.height(); ++y) {
        std::memcpy(copy.scanLine(y), rgba + y * stride, rowBytes);
    }
    // The lock was released during the copy, so the queue may have filled or the run ended
    // meanwhile; push() checks again and its answer counts.
    return push(copy);
}

// Only requests the end and returns. Frames already queued are still encoded, and the outcome
// appears later through result() and the callback.
void MovieEncoderThread::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_running) {
            return;
        }
        m_finishing = true;
    }
    m_wake.notify_one();
}

// Waits until the worker is gone. It also works after finish() while the queue is still draining,
// since m_running stays true until end().
void MovieEncoderThread::abort()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_running) {
            return;
        }
        m_abort = true;
    }
    m_wake.notify_one();
    m_room.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

// Empty until end() has published an outcome; the next start() that gets past its running check
// empties it again.
std::optional<EncodeResult> MovieEncoderThread::result() const
{
    const std::lock_guard lock(m_mutex);
    return m_result;
}

int MovieEncoderThread::queuedFrames() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_queue.size());
}

void MovieEncoderThread::run()
{
    for (;;) {
        Queued next;
        {
            std::unique_lock lock(m_mutex);
            // The flags are part of the condition, so a notice sent before the worker began to
            // wait is not lost. An abort wins over queued frames, whereas finishing takes effect
            // only once the queue is empty.
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_finishing || m_abort; });
            if (m_abort) {
                break;
            }
            if (m_queue.empty()) {
                // end() takes the same non-recursive mutex, so holding it here would deadlock.
                lock.unlock();
                end(m_writer.finish());
                return;
            }
            next = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_room.notify_one();
        EncodeResult appended = m_writer.append(next.frame);
        if (appended.ok && !next.sound.empty()) {
            // The sound holds two values per sample frame: 1470 floats are passed on as 735.
            appended = m_writer.appendAudio(next.sound.data(), next.sound.size() / 2);
        }
        next = Queued {};
        if (!appended.ok) {
            end(appended);
            return;
        }
        ++m_encoded;
    }
    m_writer.abort();
    end(EncodeResult::failure(QStringLiteral("The recording was aborted")));
}

void MovieEncoderThread::end(const EncodeResult& outcome)
{
    // A failure after an abort request is reported as the abort, whatever the writer said. If the
    // file was completed before the request took effect, the success stands and the callback runs.
    const bool aborted = m_abort && !outcome.ok;
    const EncodeResult final
        = aborted ? EncodeResult::failure(QStringLiteral("The recording was aborted")) : outcome;
    // Before the outcome is published, so whoever sees result() knows the callback has run.
    if (!aborted && m_onEnded) {
        // Runs on the worker thread with m_running still true, so the callback must not call
        // abort(), which would make the thread join itself. No lock is held, so queuedFrames() is
        // fine here.
        m_onEnded(final);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_running = false;
        m_result = final;
    }
    // Wakes all waiting producers, which now find m_running false and return Stopped.
    m_room.notify_all();
}

namespace {

// Frames x264 keeps at once for a preset: B-frames + rate-control look-ahead (capped by the
// writer) + references. From x264's preset table (bframes, rc-lookahead, ref).
int presetFrames(const QString& preset)
{
    constexpr int kLookahead = VideoWriter::kX264LookaheadFrames;
    struct Row {
        const char* name;
        int frames;
    };
    static constexpr std::array<Row, 10> kRows { {
        { "ultrafast", 0 + 0 + 1 },
        { "superfast", 3 + 0 + 1 },
        { "veryfast", 3 + std::min(10, kLookahead) + 1 },
        { "faster", 3 + std::min(20, kLookahead) + 2 },
        { "fast", 3 + std::min(30, kLookahead) + 2 },
        { "medium", 3 + std::min(40, kLookahead) + 3 },
        { "slow", 3 + std::min(50, kLookahead) + 5 },
        { "slower", 3 + std::min(60, kLookahead) + 8 },
        { "veryslow", 8 + std::min(60, kLookahead) + 16 },
        { "placebo", 16 + std::min(60, kLookahead) + 16 },
    } };
    for (const Row& row : kRows) {
        if (preset == QLatin1String(row.name)) {
            return row.frames;
        }
    }
    // A name outside the table counts like medium with the look-ahead at its full cap.
    return 3 + kLookahead + 3;
}

} // namespace

// Estimates the peak as queued RGBA frames plus the codec's own pictures plus a fixed allowance.
// An empty size or a rate below 1 gives 0.
std::int64_t MovieEncoderThread::peakMemoryBytes(
    QSize size, int framesPerSecond, const VideoWriterOptions& options, int capacity)
{
    if (size.isEmpty() || framesPerSecond < 1) {
        return 0;
    }
    // Both sides are rounded up to even numbers, as 4:2:0 chroma needs: 641 x 481 counts as 642 x
    // 482, while 640 stays 640.
    const std::int64_t pixels = std::int64_t((size.width() + 1) & ~1) * ((size.height() + 1) & ~1);
    const int threads = VideoWriter::threadsFor(options);
    // The queued frames, the one being converted and the caller's next snapshot: RGBA bytes.
    const std::int64_t rgbaFrames = std::int64_t(std::max(capacity, 1) + 2) * pixels * 4;
    std::int64_t encoder = 0;
    switch (options.codec) {
    case VideoCodec::H264: {
        const QString preset = options.preset.isEmpty()
            ? VideoWriter::x264PresetFor(double(pixels) * framesPerSecond, threads)
            : options.preset;
        // Each x264 frame: padded 4:2:0 picture, three half-pel planes, the look-ahead's
        // quarter-size planes and per-macroblock data; one frame in flight per thread. 7.5
        // bytes per pixel is fitted to peak resident sizes at 640 x 480 to 1920 x 1080.
        const int frames = presetFrames(preset) + threads + 2;
        // Multiplying by 15 before halving keeps 7.5 bytes per pixel in integers. Ultrafast with 8
        // threads gives 1 + 8 + 2 = 11 frames, at 1920 x 1080 about 171 MB, plus one 4:2:0 picture
        // of 3 MB.
        encoder = std::int64_t(frames) * pixels * 15 / 2 + pixels * 3 / 2;
        break;
    }
    case VideoCodec::Hevc:
        // Recordings never use HEVC; a rough bound: about 30 pictures of 10 bytes per pixel.
        encoder = std::int64_t(30 + threads) * pixels * 10;
        break;
    case VideoCodec::ProRes:
        // The 10-bit 4:4:4:4 picture and per-thread slice buffers of a similar size.
        encoder = pixels * 8 * 3;
        break;
    case VideoCodec::Vp9:
        // libvpx keeps its 25-frame lag plus references, each about 2.5 bytes per pixel.
        encoder = std::int64_t(25 + 8 + threads) * pixels * 5 / 2;
        break;
    // For these two only the RGBA frames and the fixed allowance count.
    case VideoCodec::Y4m:
    case VideoCodec::RawNut:
        break;
    }
    constexpr std::int64_t kCodecTables = 24 * 1024 * 1024;
    return rgbaFrames + encoder + kCodecTables;
}
