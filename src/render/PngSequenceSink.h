#pragma once

#include "render/FramePattern.h"
#include "render/FrameSink.h"

#include <QTemporaryDir>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace starbloom::render {

// A PNG per frame, numbered from 0 by the pattern. Frames are written into a hidden
// temporary folder beside their final place and moved there together by finish(), so an
// aborted or failed render leaves neither new frames nor a mix of old and new ones. A
// folder the pattern names is created when missing (its parent must exist) and removed
// again by abort().
//
// PNG encoding is much slower than rendering, so frames are encoded by several threads at
// once, each frame into its own file (the bytes do not depend on the thread count); a few
// frames at most wait for a free encoder, so memory stays bounded.
class PngSequenceSink final : public FrameSink {
public:
    // encoders: threads that encode frames, at least 1.
    PngSequenceSink(FramePattern pattern, int width, int height, bool alpha, int encoders = 1);
    ~PngSequenceSink() override;

    bool open(std::string& error) override;
    bool append(const std::uint8_t* rgba, std::string& error) override;
    bool finish(std::string& error) override;
    void abort() override;

private:
    struct Job {
        long long frame = 0;
        std::vector<std::uint8_t> rgba;
    };

    void encodeLoop();
    // Waits until every queued frame is written, then stops the encoders.
    void stopEncoders();
    bool takeFailure(std::string& error);

    FramePattern m_pattern;
    int m_width;
    int m_height;
    bool m_alpha;
    long long m_frames = 0;
    bool m_createdFolder = false;
    std::unique_ptr<QTemporaryDir> m_staging;

    int m_encoderCount;
    std::vector<std::thread> m_encoders;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::vector<std::vector<std::uint8_t>> m_spare; // buffers of written frames, for reuse
    bool m_stopping = false;
    std::string m_failure; // the first encoding failure
};

} // namespace starbloom::render
