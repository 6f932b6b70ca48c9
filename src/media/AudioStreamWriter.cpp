/*
 * Turns interleaved float samples into encoded packets of one stream in a container that the
 * caller owns. open() sets up the encoder and the stream. append() queues samples in m_pending and
 * encodes each whole codec frame found there, and finish() encodes the remainder and flushes. Both
 * go through encodeBuffered(), which shapes one frame, and drain(), which moves packets to the
 * muxer. The calls must come in that order, with open() before the container header and finish()
 * before its trailer.
 */
#include "media/AudioStreamWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

const char* encoderName(AudioCodec codec)
{
    switch (codec) {
    case AudioCodec::Aac:
        return "aac";
    case AudioCodec::Pcm:
        return "pcm_s24le";
    case AudioCodec::Opus:
        return "libopus";
    case AudioCodec::None:
        break;
    }
    return nullptr;
}

} // namespace

AudioStreamWriter::~AudioStreamWriter()
{
    release();
}

void AudioStreamWriter::release()
{
    // The FFmpeg free functions also null the pointers, so a second call does nothing and isOpen()
    // turns false. The stream belongs to the format context, so it is only forgotten here.
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_encoder);
    m_stream = nullptr;
    m_format = nullptr;
    m_pending.clear();
}

bool AudioStreamWriter::open(
    AVFormatContext* format, const AudioTrackOptions& options, QString& error)
{
    // Opening again drops the earlier encoder and any samples still queued for it.
    release();
    const char* name = encoderName(options.codec);
    // Looked up by name, because a codec id can have several encoders and the sample formats set
    // below suit these ones. AudioCodec::None has no name and ends in the same error.
    const AVCodec* codec = name != nullptr ? avcodec_find_encoder_by_name(name) : nullptr;
    if (codec == nullptr) {
        error = QStringLiteral("The %1 sound encoder is not installed")
                    .arg(QLatin1String(name != nullptr ? name : "none"));
        return false;
    }
    if (options.channels < 1 || options.channels > 2 || options.sampleRate < 8000
        || options.sampleRate > 192000) {
        error = QStringLiteral("Unsupported sound format");
        return false;
    }
    m_format = format;
    m_channels = options.channels;
    m_encoder = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_encoder == nullptr || m_frame == nullptr || m_packet == nullptr) {
        error = QStringLiteral("out of memory");
        release();
        return false;
    }
    AVCodecContext* enc = m_encoder;
    enc->sample_rate = options.sampleRate;
    av_channel_layout_default(&enc->ch_layout, options.channels);
    // One tick is one sample frame, so a pts is simply a count of frames: at 48000 Hz, pts 48000
    // is one second.
    enc->time_base = AVRational { 1, options.sampleRate };
    switch (options.codec) {
    case AudioCodec::Aac:
        enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
        enc->bit_rate = 192000;
        break;
    case AudioCodec::Pcm:
        enc->sample_fmt = AV_SAMPLE_FMT_S32; // pcm_s24le takes the top 24 bits
        enc->bits_per_raw_sample = 24;
        break;
    case AudioCodec::Opus:
        enc->sample_fmt = AV_SAMPLE_FMT_FLT;
        enc->bit_rate = 160000;
        break;
    case AudioCodec::None:
        break;
    }
    // Such containers keep the codec setup in their header instead of in the packets. The encoder
    // has to know this before avcodec_open2().
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int status = avcodec_open2(enc, codec, nullptr);
    if (status < 0) {
        error = QStringLiteral("Cannot start the %1 sound encoder: %2")
                    .arg(QLatin1String(name), avError(status));
        release();
        return false;
    }
    // Known only once the encoder is open. An encoder that takes any amount, such as PCM, reports
    // 0, and 1024 is then just a convenient piece size.
    m_frameSize = enc->frame_size > 0 ? enc->frame_size : 1024;
    m_stream = avformat_new_stream(format, nullptr);
    if (m_stream == nullptr) {
        error = QStringLiteral("out of memory");
        release();
        return false;
    }
    // Only a proposal: the muxer may pick another time base when it writes the header, which is
    // why drain() rescales every packet.
    m_stream->time_base = enc->time_base;
    // Done after avcodec_open2(), which fills in the extradata that the container header needs.
    avcodec_parameters_from_context(m_stream->codecpar, enc);
    m_written = 0;
    m_pts = 0;
    return true;
}

int AudioStreamWriter::append(const float* interleaved, std::size_t frames)
{
    if (m_encoder == nullptr) {
        return AVERROR(EINVAL);
    }
    m_pending.insert(
        m_pending.end(), interleaved, interleaved + frames * static_cast<std::size_t>(m_channels));
    m_written += static_cast<std::int64_t>(frames);
    const auto codecFrame = static_cast<std::size_t>(m_frameSize * m_channels);
    // With stereo and 1024 frames per codec frame, codecFrame is 2048 floats. Appending 3000
    // frames to an empty queue gives 6000 floats: two codec frames go out and 1904 floats wait for
    // the next call.
    while (m_pending.size() >= codecFrame) {
        if (const int status = encodeBuffered(false); status < 0) {
            return status;
        }
    }
    return 0;
}

int AudioStreamWriter::finish()
{
    if (m_encoder == nullptr) {
        return AVERROR(EINVAL);
    }
    // After a successful append() less than one codec frame is left, so a single call empties the
    // queue.
    if (!m_pending.empty()) {
        if (const int status = encodeBuffered(true); status < 0) {
            return status;
        }
    }
    // A null frame puts the encoder into its draining state, after which it takes no more input
    // until open() makes a new one.
    return drain(nullptr);
}

// Encodes one codec frame from the front of m_pending (the last one may be short; a codec
// that needs whole frames gets it padded with silence).
int AudioStreamWriter::encodeBuffered(bool last)
{
    const auto channels = static_cast<std::size_t>(m_channels);
    std::size_t frames
        = std::min(m_pending.size() / channels, static_cast<std::size_t>(m_frameSize));
    // A short last frame keeps the track exactly as long as the samples given.
    const int shortFrames = AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME;
    const bool variable
        = (m_encoder->codec->capabilities & shortFrames) != 0 || m_encoder->frame_size == 0;
    // With 952 frames left and a frame size of 1024, an encoder of fixed frame size gets 1024
    // frames, the last 72 silent; others get 952.
    const std::size_t coded = last && !variable ? static_cast<std::size_t>(m_frameSize) : frames;
    // Drops the reference to the previous buffer, which the encoder may still hold, and resets the
    // fields, so format, rate and layout are set anew each time.
    av_frame_unref(m_frame);
    m_frame->format = m_encoder->sample_fmt;
    m_frame->nb_samples = static_cast<int>(coded);
    m_frame->sample_rate = m_encoder->sample_rate;
    av_channel_layout_copy(&m_frame->ch_layout, &m_encoder->ch_layout);
    int status = av_frame_get_buffer(m_frame, 0);
    if (status < 0) {
        return status;
    }
    const float* in = m_pending.data();
    for (std::size_t i = 0; i < coded; ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            const float x = i < frames ? std::clamp(in[i * channels + c], -1.0f, 1.0f) : 0.0f;
            switch (m_encoder->sample_fmt) {
            case AV_SAMPLE_FMT_FLTP:
                // Planar: each channel has its own plane. The packed formats below put all
                // channels into plane 0.
                reinterpret_cast<float*>(m_frame->data[c])[i] = x;
                break;
            case AV_SAMPLE_FMT_FLT:
                reinterpret_cast<float*>(m_frame->data[0])[i * channels + c] = x;
                break;
            case AV_SAMPLE_FMT_S32:
                // Scaled to 24 bits, then moved to the top of the 32: 1.0 becomes 8388607, times
                // 256 is 2147483392, which still fits.
                reinterpret_cast<std::int32_t*>(m_frame->data[0])[i * channels + c]
                    = static_cast<std::int32_t>(std::lrint(x * 8388607.0f)) * 256;
                break;
            default:
                return AVERROR(EINVAL);
            }
        }
    }
    m_frame->pts = m_pts;
    // Counts padding too, unlike m_written.
    m_pts += static_cast<std::int64_t>(coded);
    m_pending.erase(
        m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(frames * channels));
    return drain(m_frame);
}

int AudioStreamWriter::drain(AVFrame* input)
{
    int status = avcodec_send_frame(m_encoder, input);
    if (status < 0) {
        return status;
    }
    // One frame may yield no packet or several. Emptying the encoder each time makes room for the
    // next avcodec_send_frame().
    for (;;) {
        status = avcodec_receive_packet(m_encoder, m_packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
            return 0;
        }
        if (status < 0) {
            return status;
        }
        // From 1/48000 to a stream base of 1/1000, for instance, pts 1024 becomes 21.
        av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        status = av_interleaved_write_frame(m_format, m_packet);
        av_packet_unref(m_packet);
        if (status < 0) {
            return status;
        }
    }
}
