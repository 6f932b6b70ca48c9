#pragma once

#include "render/Footage.h"
#include "render/FrameSink.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

namespace starbloom::render {

// Renders the frames of some footage into a sink: the simulation steps and draws frame k + 1
// while a writer thread encodes frame k, with a fixed set of frame buffers, so memory stays
// the same however long the footage is.
class RenderJob {
public:
    enum class Outcome { Done, Failed, Interrupted };

    struct Result {
        Outcome outcome = Outcome::Failed;
        std::string error; // one line, for Failed
        long long frames = 0; // frames written
    };

    // transparent: derive alpha from the light of each frame (see LightAlpha.h).
    RenderJob(Footage& footage, FrameSink& sink, long long frameCount, bool transparent);

    // Shows progress on the stream (null: none); terminal selects the redrawn bar.
    void setProgress(std::FILE* stream, bool terminal);
    // The footage frame written first (a piece of longer footage); 0 by default.
    void setFirstFrame(long long frame) { m_firstFrame = frame; }
    // Polled between frames: once it reads true the render stops and the sink is aborted.
    void setInterruptFlag(const std::atomic<bool>* flag) { m_interrupt = flag; }

    // Opens the sink, renders and writes every frame, then finishes the sink, or aborts it
    // on failure or interruption.
    Result run();

private:
    Footage& m_footage;
    FrameSink& m_sink;
    long long m_frameCount;
    long long m_firstFrame = 0;
    bool m_transparent;
    std::FILE* m_progressStream = nullptr;
    bool m_terminal = false;
    const std::atomic<bool>* m_interrupt = nullptr;
};

} // namespace starbloom::render
