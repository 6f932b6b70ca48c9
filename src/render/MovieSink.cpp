/*
 * Feeds rendered frames, and their sound if there is any, to a video writer and turns its results
 * into the bool and error string of a frame sink. open() chooses the audio codec and starts the
 * writer, each append() hands over one picture and then its stretch of sound, and finish() or
 * abort() ends the output. For the path "-" neither the clean-up of leftovers nor the test for a
 * replaced file is made.
 */
#include "render/MovieSink.h"

#include "media/LeftoverFiles.h"
#include "render/FootageSound.h"

#include <QFileInfo>
#include <QSize>
#include <QString>

#include <sys/stat.h>
#include <utility>

namespace starbloom::render {

MovieSink::MovieSink(std::string path, const VideoWriterOptions& options, int width, int height,
    FrameRate rate, bool alpha, const std::atomic<bool>* cancel)
    : m_path(std::move(path))
    , m_options(options)
    , m_width(width)
    , m_height(height)
    , m_rate(rate)
    , m_alpha(alpha)
{
    m_writer.setCancelFlag(cancel);
}

bool MovieSink::open(std::string& error)
{
    const QString path = QString::fromStdString(m_path);
    if (m_path != "-") {
        removeLeftovers(QFileInfo(path).absolutePath(), LeftoverKind::MoviePart);
    }
    VideoWriterOptions options = m_options;
    if (m_sound != nullptr) {
        options.audio.sampleRate = FootageSound::kSampleRate;
        switch (options.codec) {
        case VideoCodec::ProRes:
            options.audio.codec = AudioCodec::Pcm;
            break;
        case VideoCodec::Vp9:
            options.audio.codec = AudioCodec::Opus;
            break;
        default:
            options.audio.codec = AudioCodec::Aac;
            break;
        }
    }
    const EncodeResult result = m_writer.open(
        path, QSize(m_width, m_height), VideoFrameRate { m_rate.frames, m_rate.seconds }, options);
    if (!result.ok) {
        error = result.reason.toStdString();
        return false;
    }
    return true;
}

bool MovieSink::append(const std::uint8_t* rgba, std::string& error)
{
    // Opaque frames are their own premultiplied form, the cheap path for H.264.
    EncodeResult result
        = m_writer.appendRgba(rgba, 0, m_alpha ? RgbaAlpha::Straight : RgbaAlpha::Premultiplied);
    // Sound is fetched only after its picture was accepted, which keeps the two in step. The
    // samples are counted in pairs, so 3200 floats are passed as 1600.
    if (result.ok && m_sound != nullptr) {
        const std::vector<float>& samples = m_sound->nextFrame();
        result = m_writer.appendAudio(samples.data(), samples.size() / 2);
    }
    if (!result.ok) {
        error = result.reason.toStdString();
        return false;
    }
    return true;
}

bool MovieSink::finish(std::string& error)
{
    // This has to be asked before the writer finishes, because afterwards a file of that name
    // exists either way. lstat() does not follow links, so a dangling link counts as existing. The
    // answer is kept only once finishing has succeeded.
    struct stat existing { };
    const bool replacing = m_path != "-" && ::lstat(m_path.c_str(), &existing) == 0;
    const EncodeResult result = m_writer.finish();
    if (!result.ok) {
        error = result.reason.toStdString();
        return false;
    }
    m_replaced = replacing;
    return true;
}

void MovieSink::abort()
{
    m_writer.abort();
}

std::string MovieSink::finishNote() const
{
    return m_replaced ? "replaced an older file" : std::string();
}

} // namespace starbloom::render
