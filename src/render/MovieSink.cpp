#include "render/MovieSink.h"

#include <QSize>
#include <QString>

#include <utility>

namespace starbloom::render {

MovieSink::MovieSink(std::string path, VideoCodec codec, int width, int height, int fps, bool alpha,
    const std::atomic<bool>* cancel)
    : m_path(std::move(path))
    , m_codec(codec)
    , m_width(width)
    , m_height(height)
    , m_fps(fps)
    , m_alpha(alpha)
{
    m_writer.setCancelFlag(cancel);
}

bool MovieSink::open(std::string& error)
{
    VideoWriterOptions options;
    options.codec = m_codec;
    if (m_codec == VideoCodec::H264) {
        // The writer's choice encodes in half the real time, leaving room for a live display;
        // offline, a further margin keeps two times real time on a machine others share (more
        // encoder threads than the writer's six cost memory and gain little).
        constexpr double kOfflineMargin = 1.5;
        options.x264Preset = VideoWriter::x264PresetFor(
            kOfflineMargin * m_width * m_height * m_fps, VideoWriter::threadsFor(options));
    }
    const EncodeResult result
        = m_writer.open(QString::fromStdString(m_path), QSize(m_width, m_height), m_fps, options);
    if (!result.ok) {
        error = result.reason.toStdString();
        return false;
    }
    return true;
}

bool MovieSink::append(const std::uint8_t* rgba, std::string& error)
{
    // Opaque frames are their own premultiplied form, the cheap path for H.264.
    const EncodeResult result
        = m_writer.appendRgba(rgba, 0, m_alpha ? RgbaAlpha::Straight : RgbaAlpha::Premultiplied);
    if (!result.ok) {
        error = result.reason.toStdString();
        return false;
    }
    return true;
}

bool MovieSink::finish(std::string& error)
{
    const EncodeResult result = m_writer.finish();
    if (!result.ok) {
        error = result.reason.toStdString();
        return false;
    }
    return true;
}

void MovieSink::abort()
{
    m_writer.abort();
}

} // namespace starbloom::render
