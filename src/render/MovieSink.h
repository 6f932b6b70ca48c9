#pragma once

#include "media/VideoWriter.h"
#include "render/FrameSink.h"

#include <atomic>
#include <string>

namespace starbloom::render {

// A movie file through the media layer's VideoWriter: H.264 in MPEG-4, ProRes 4444 in
// QuickTime or VP9 in WebM. The writer keeps the movie under a hidden temporary name until
// finish() renames it into place, and removes it on abort or failure.
class MovieSink final : public FrameSink {
public:
    // alpha: frames carry straight alpha (the alpha codecs keep it); otherwise they are opaque.
    // cancel: set (by Ctrl+C) to stop a long finish() early; may be null.
    MovieSink(std::string path, VideoCodec codec, int width, int height, int fps, bool alpha,
        const std::atomic<bool>* cancel = nullptr);

    bool open(std::string& error) override;
    bool append(const std::uint8_t* rgba, std::string& error) override;
    bool finish(std::string& error) override;
    void abort() override;

private:
    std::string m_path;
    VideoCodec m_codec;
    int m_width;
    int m_height;
    int m_fps;
    bool m_alpha;
    VideoWriter m_writer;
};

} // namespace starbloom::render
