#pragma once

#include "media/EncodeResult.h"
#include "particles/Color.h"
#include "particles/Highlights.h"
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
#include <utility>
#include <vector>

namespace starbloom::render {

// The formats of a frame sequence.
enum class SequenceFormat {
    Png, // 8-bit PNG, the frame as drawn
    Png16, // 16-bit PNG from the frame's light (HighRangeFrames.h)
    Exr, // OpenEXR half floats in linear light (HighRangeFrames.h)
};

// A picture per frame, numbered by the pattern from a first number (0, or a piece's first footage
// frame). Frames are written into a hidden temporary folder beside their final place
// (".starbloom-render-HOST.PID.XXXXXX") and moved there together by finish(), so an aborted
// or failed render leaves neither new frames nor a mix of old and new ones. A folder the
// pattern names is created when missing (its parent must exist) and removed again by
// abort(). A whole sequence also removes the pattern's frames numbered beyond its last (an
// older, longer sequence); a piece leaves every other number alone.
//
// PNG encoding is much slower than rendering, so frames are encoded by several threads at
// once, each frame into its own file (the bytes do not depend on the thread count); a few
// frames at most wait for a free encoder, so memory stays bounded.
class FrameSequenceSink final : public FrameSink {
public:
    // encoders: threads that encode frames, at least 1.
    FrameSequenceSink(FramePattern pattern, int width, int height, bool alpha, int encoders = 1);
    ~FrameSequenceSink() override;

    // The files of this render are numbered from `firstNumber`; whole: the sequence is all
    // the footage (frames beyond it are an older render's). Before open().
    void setNumbering(long long firstNumber, bool whole);
    // Refuse to replace an existing frame file. Before open().
    void setNoClobber(bool noClobber) { m_noClobber = noClobber; }
    // A high-range format, made from each frame's light over this background with these
    // highlights. Before open().
    void setFormat(
        SequenceFormat format, particles::Color background, particles::Highlights highlights);

    // The picture under the light (Footage::Settings::backdrop), for the 16-bit PNG's display
    // curve; the light of EXR frames already holds it. Before open().
    void setBackdrop(std::vector<std::uint8_t> backdrop) { m_backdrop = std::move(backdrop); }

    bool open(std::string& error) override;
    bool append(const std::uint8_t* rgba, std::string& error) override;
    bool wantsLight() const override { return m_format != SequenceFormat::Png; }
    bool appendLight(const std::uint8_t* rgba, const float* light, std::string& error) override;
    bool finish(std::string& error) override;
    void abort() override;
    std::string finishNote() const override;

private:
    struct Job {
        long long frame = 0;
        std::vector<std::uint8_t> rgba;
        std::vector<float> light; // high-range formats only
    };
    struct Buffers {
        std::vector<std::uint8_t> rgba;
        std::vector<float> light;
    };

    // Writes one frame's file into the staging folder.
    EncodeResult writeFrame(const Job& job, const QString& path) const;

    void encodeLoop();
    // Waits until every queued frame is written, then stops the encoders.
    void stopEncoders();
    bool takeFailure(std::string& error);
    // Moves the staged frames into place; on failure takes those moved back out.
    bool moveFramesIntoPlace(std::string& error);
    // Removes the pattern's frames numbered beyond the last of a whole sequence.
    void removeOlderFramesBeyond();

    FramePattern m_pattern;
    int m_width;
    int m_height;
    bool m_alpha;
    SequenceFormat m_format = SequenceFormat::Png;
    particles::Color m_background { 0.0f, 0.0f, 0.0f, 1.0f };
    particles::Highlights m_highlights = particles::Highlights::Soft;
    std::vector<std::uint8_t> m_backdrop; // empty: none
    long long m_frames = 0;
    long long m_firstNumber = 0;
    bool m_whole = true;
    bool m_noClobber = false;
    long long m_replaced = 0;
    long long m_removedBeyond = 0;
    bool m_createdFolder = false;
    std::unique_ptr<QTemporaryDir> m_staging;

    int m_encoderCount;
    std::vector<std::thread> m_encoders;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::vector<Buffers> m_spare; // buffers of written frames, for reuse
    bool m_stopping = false;
    std::string m_failure; // the first encoding failure
};

} // namespace starbloom::render
