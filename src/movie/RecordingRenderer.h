#pragma once

#include "movie/RecordingSource.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <thread>

class MovieEncoderThread;
namespace starbloom::particles {
class Renderer;
} // namespace starbloom::particles

// Renders every frame of a recording on a thread of its own, straight into the encoder: frame
// k is the source's simulation stepped on to k / rate seconds with the render command's equal
// sub-steps, the fade-in's rate changes applied on the way at their own times. It runs as far
// ahead of the clock as the encoder's bounded queue lets it, so the screen's pace never costs
// or repeats a frame and memory does not grow with the length. It touches no widget; it hands
// the encoder frames and nothing else (finishing the file is the caller's).
class RecordingRenderer {
public:
    // Sound frames per second of a recording with sound.
    static constexpr int kSoundRate = 48000;
    // Sound frames from the start to the start of picture frame `frame`: each picture frame
    // carries the sound that plays while it shows, so the track is as long as the pictures.
    static std::int64_t soundFramesBefore(std::int64_t frame, int framesPerSecond);

    // `encoder` is started and outlives this renderer.
    RecordingRenderer(RecordingSource source, MovieEncoderThread& encoder);
    ~RecordingRenderer(); // stops and joins
    RecordingRenderer(const RecordingRenderer&) = delete;
    RecordingRenderer& operator=(const RecordingRenderer&) = delete;

    void start();
    // Ends the thread within the frame it is working on and returns when it has ended.
    void stop();

    // The recording as it started (the thread steps a copy of its own).
    const RecordingSource& source() const { return m_source; }

    // Frames handed to the encoder so far.
    std::int64_t framesRendered() const { return m_rendered.load(); }
    // Every frame is with the encoder.
    bool isComplete() const { return m_rendered.load() >= m_source.frameCount; }
    // The encoder refused a frame (it failed or was stopped); its result says why.
    bool encoderStopped() const { return m_encoderStopped.load(); }
    // A frame could not be allocated; the thread has ended.
    bool outOfMemory() const { return m_outOfMemory.load(); }

    // A movie frame of `simulation` as it stands: the stage drawn at the source's pixel ratio
    // over its background and brought to the movie's size in points. Any thread; null when
    // the frame cannot be allocated.
    static QImage draw(const RecordingSource& source,
        const starbloom::particles::Simulation& simulation,
        starbloom::particles::Renderer& renderer);

private:
    void run();

    const RecordingSource m_source;
    MovieEncoderThread& m_encoder;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<std::int64_t> m_rendered { 0 };
    std::atomic<bool> m_encoderStopped { false };
    std::atomic<bool> m_outOfMemory { false };
};
