#pragma once

#include "media/VideoWriter.h"
#include "render/FrameRate.h"
#include "render/FrameSink.h"

#include <vector>

#include <atomic>
#include <string>

namespace starbloom::render {

// A movie file through the media layer's VideoWriter: H.264 or HEVC in MPEG-4, ProRes in
// QuickTime, VP9 in WebM, or an uncompressed stream on standard output ("-"). The writer
// keeps a file under a hidden temporary name until finish() renames it into place, and
// removes it on abort or failure; open() first removes what killed writers of this host left
// in the folder.
class MovieSink final : public FrameSink {
public:
    // alpha: frames carry straight alpha (the alpha codecs keep it); otherwise they are opaque.
    // cancel: set (by Ctrl+C) to stop a long finish() early; may be null.
    MovieSink(std::string path, const VideoWriterOptions& options, int width, int height,
        FrameRate rate, bool alpha, const std::atomic<bool>* cancel = nullptr);

    bool open(std::string& error) override;
    bool append(const std::uint8_t* rgba, std::string& error) override;
    bool finish(std::string& error) override;
    void abort() override;
    std::string finishNote() const override;

    // Before open(): a sound track beside the pictures (AAC in MPEG-4, PCM in QuickTime, Opus
    // in WebM), one picture frame's sound appended with each frame. Null: none.
    void setSound(class FootageSound* sound) { m_sound = sound; }

private:
    std::string m_path;
    VideoWriterOptions m_options;
    int m_width;
    int m_height;
    FrameRate m_rate;
    bool m_alpha;
    bool m_replaced = false;
    class FootageSound* m_sound = nullptr;
    VideoWriter m_writer;
};

} // namespace starbloom::render
