#pragma once

#include "media/EncodeResult.h"
#include "media/VideoWriter.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Streams a recording into a VideoWriter on a thread of its own. The producer (the GUI thread)
// hands over frames through a small bounded queue and never waits for the encoder: push()
// answers at once, Full when the queue holds `capacity` frames, so the producer decides whether
// to offer the frame again at its next tick or repeat/skip a slot. Conversion (swscale) and
// encoding happen on the encoder thread. All public calls belong to one controlling thread,
// except that frames may come from one producer thread of their own (pushWaiting()).
//
// Life: start() -> push()... -> finish() (returns at once) -> the thread drains the queue,
// finishes the file and reports the outcome through result() (poll it from a timer) and the
// optional callback. abort() may come at any moment before the outcome and leaves no file.
class MovieEncoderThread {
public:
    // Frames waiting for the encoder: enough to ride out a slow frame, small enough that a
    // 1920 x 1080 recording holds about 33 MB in the queue.
    static constexpr int kDefaultQueueFrames = 4;

    enum class Push {
        Queued, // the encoder owns the frame now
        Full, // the queue holds `capacity` frames; nothing was taken
        Stopped, // not recording (not started, finishing, failed or aborted); see result()
    };

    // Called once on the encoder thread when the movie is complete or has failed, just before
    // result() gives the same outcome. Not called for abort(). Keep it short (post to your
    // thread).
    using Completion = std::function<void(const EncodeResult&)>;

    explicit MovieEncoderThread(int capacity = kDefaultQueueFrames);
    ~MovieEncoderThread(); // aborts a recording that has not ended and joins the thread
    MovieEncoderThread(const MovieEncoderThread&) = delete;
    MovieEncoderThread& operator=(const MovieEncoderThread&) = delete;

    // Opens the movie (VideoWriter::open, on the calling thread, so a bad path is known at
    // once) and starts the thread. Fails while a recording runs; a new start() after the
    // previous one ended records a new movie.
    EncodeResult start(const QString& path, QSize size, int framesPerSecond,
        const VideoWriterOptions& options = {}, Completion onEnded = {});

    // Hands a frame to the encoder. The QImage is shared, not copied: the caller keeps its
    // handle, and writing into it later detaches (copies) on the caller's side.
    Push push(const QImage& frame);
    // As push(), for a producer thread that waits for room: returns Queued once the frame is
    // taken, Stopped as push() does, and Full only when `stop` was set while waiting.
    Push pushWaiting(const QImage& frame, const std::atomic<bool>& stop);
    // The same with the sound track's next stretch (VideoWriter::appendAudio: interleaved
    // frames of options.audio), encoded right after the frame.
    Push pushWaiting(const QImage& frame, std::vector<float> sound, const std::atomic<bool>& stop);
    // The same from RGBA bytes of the movie's size (copied before the call returns).
    Push pushRgba(const std::uint8_t* rgba, std::ptrdiff_t strideBytes, RgbaAlpha alpha);

    // No more frames: the queued ones are encoded and the file finished. Returns at once.
    void finish();

    // Stops the encoder within the packet it is working on (also inside the final index
    // rewrite), removes the temporary file and returns when the thread has ended; result() is
    // then a failure ("The recording was aborted"), or success when the movie had been
    // completed a moment before. An existing file at the path is kept. Does nothing once the
    // outcome is known (a finished movie stays).
    void abort();

    // The outcome once the thread has ended; empty while recording or finishing.
    std::optional<EncodeResult> result() const;
    bool hasEnded() const { return result().has_value(); }

    int capacity() const { return m_capacity; }
    int queuedFrames() const;
    // Frames encoded so far (for progress while finishing).
    std::int64_t framesEncoded() const { return m_encoded.load(); }

    // The most memory a recording of `size` at `framesPerSecond` needs above the idle program,
    // in bytes: the queued frames, the frame being converted, the converted picture and the
    // encoder's own frames (x264 look-ahead, reference and threading frames for the preset and
    // thread count the writer would choose), plus a fixed part for the codec's tables. It does
    // not grow with the length. Calibrated against the peak resident size of real recordings
    // (bench_movie, 640 x 480 to 1920 x 1080); it errs on the high side by design.
    static std::int64_t peakMemoryBytes(QSize size, int framesPerSecond,
        const VideoWriterOptions& options = {}, int capacity = kDefaultQueueFrames);

private:
    void run();
    void end(const EncodeResult& outcome);

    const int m_capacity;
    VideoWriter m_writer;
    std::thread m_thread;
    Completion m_onEnded;
    QSize m_size; // of the movie being recorded; set by start()

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_room; // a queued frame was taken, or the recording ended
    // A frame and the sound that plays during it (empty without a sound track).
    struct Queued {
        QImage frame;
        std::vector<float> sound;
    };
    std::deque<Queued> m_queue; // guarded by m_mutex
    bool m_finishing = false; // guarded by m_mutex
    bool m_running = false; // guarded by m_mutex: started and not ended
    std::optional<EncodeResult> m_result; // guarded by m_mutex
    std::atomic<bool> m_abort { false };
    std::atomic<std::int64_t> m_encoded { 0 };
};
