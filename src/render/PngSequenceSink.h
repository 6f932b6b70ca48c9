#pragma once

#include "render/FramePattern.h"
#include "render/FrameSink.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace starbloom::render {

// A PNG per frame, numbered from 0 by the pattern. Frames are written into a hidden
// temporary folder beside their final place and moved there together by finish(), so an
// aborted or failed render leaves neither new frames nor a mix of old and new ones. A
// folder the pattern names is created when missing (its parent must exist) and removed
// again by abort().
class PngSequenceSink final : public FrameSink {
public:
    PngSequenceSink(FramePattern pattern, int width, int height, bool alpha);
    ~PngSequenceSink() override;

    bool open(std::string& error) override;
    bool append(const std::uint8_t* rgba, std::string& error) override;
    bool finish(std::string& error) override;
    void abort() override;

private:
    FramePattern m_pattern;
    int m_width;
    int m_height;
    bool m_alpha;
    long long m_frames = 0;
    bool m_createdFolder = false;
    std::unique_ptr<QTemporaryDir> m_staging;
};

} // namespace starbloom::render
