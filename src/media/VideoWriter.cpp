#include "media/VideoWriter.h"

#include "media/AudioStreamWriter.h"

#include "media/LeftoverFiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sched.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int kMaxSide = 16384;
constexpr int kMaxRate = 240;

QString avError(int code)
{
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text {};
    av_strerror(code, text.data(), text.size());
    return QString::fromLocal8Bit(text.data());
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Permissions a newly created file would get: 0666 less the umask, read without changing it
// (umask() would race with other threads creating files).
mode_t newFileMode()
{
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    mask = static_cast<mode_t>(value);
                }
            }
        }
    }
    return 0666 & ~mask;
}

struct CodecChoice {
    const char* encoder;
    const char* muxer;
    AVPixelFormat pixelFormat;
    bool halfChroma; // 4:2:0: converted at even sizes
    bool evenSize; // the encoder takes even sizes only
    bool alpha;
};

CodecChoice choiceFor(const VideoWriterOptions& options)
{
    const bool tenBit = options.bitDepth == 10;
    switch (options.codec) {
    case VideoCodec::H264:
        return { "libx264", "mp4", tenBit ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P, true, true,
            false };
    case VideoCodec::Hevc:
        return { "libx265", "mp4", tenBit ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P, true, true,
            false };
    case VideoCodec::ProRes:
        if (proResKeepsAlpha(options.proResProfile)) {
            return { "prores_ks", "mov", AV_PIX_FMT_YUVA444P10LE, false, false, true };
        }
        return { "prores_ks", "mov", AV_PIX_FMT_YUV422P10LE, false, true, false };
    case VideoCodec::Vp9:
        return { "libvpx-vp9", "webm", AV_PIX_FMT_YUVA420P, true, false, true };
    case VideoCodec::Y4m:
        return { "wrapped_avframe", "yuv4mpegpipe", AV_PIX_FMT_YUV444P, false, false, false };
    case VideoCodec::RawNut:
        return { "rawvideo", "nut", AV_PIX_FMT_RGBA, false, false, true };
    }
    return { "libx264", "mp4", AV_PIX_FMT_YUV420P, true, true, false };
}

const char* proResProfileName(ProResProfile profile)
{
    switch (profile) {
    case ProResProfile::Proxy:
        return "proxy";
    case ProResProfile::Lt:
        return "lt";
    case ProResProfile::Standard:
        return "standard";
    case ProResProfile::Hq:
        return "hq";
    case ProResProfile::P4444:
        return "4444";
    case ProResProfile::P4444Xq:
        return "4444xq";
    }
    return "4444";
}

// One FFmpeg message, possibly in pieces (a line may come in several calls), to Qt's log.
void logLibraryMessage(void* context, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_WARNING) {
        return;
    }
    // Pieces of a line come from one thread; each thread keeps its own unfinished line.
    thread_local int printPrefix = 1;
    thread_local std::string pending;
    std::array<char, 1024> text {};
    av_log_format_line2(context, level, format, arguments, text.data(),
        static_cast<int>(text.size()), &printPrefix);
    pending += text.data();
    std::size_t newline = 0;
    while ((newline = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, newline);
        pending.erase(0, newline + 1);
        if (!line.empty()) {
            qWarning("FFmpeg: %s", line.c_str());
        }
    }
}

// The temporary name beside the target: ".name.HOST.PID.XXXXXX.part".
QByteArray temporaryTemplate(const QString& path)
{
    const QFileInfo target(path);
    return QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
        + QLatin1Char('.') + leftoverOwnerTag() + QStringLiteral(".XXXXXX") + kMoviePartSuffix);
}

bool isStandardOutput(const QString& path)
{
    return path == QLatin1String("-");
}

// The image grown to `coded` by repeating its last column and row. Converting an even-sized
// picture keeps swscale's chroma grid aligned: an odd-sized 4:2:0 conversion stretches the
// chroma planes by half a sample across the picture (measured: 2.8 dB less PSNR).
QImage padded(const QImage& image, QSize coded)
{
    QImage out(coded, image.format());
    if (out.isNull()) {
        return out;
    }
    const int pixelBytes = image.depth() / 8;
    const size_t rowBytes = static_cast<size_t>(image.width()) * pixelBytes;
    for (int y = 0; y < coded.height(); ++y) {
        const uchar* from = image.constScanLine(std::min(y, image.height() - 1));
        uchar* to = out.scanLine(y);
        std::memcpy(to, from, rowBytes);
        for (int x = image.width(); x < coded.width(); ++x) {
            std::memcpy(to + static_cast<size_t>(x) * pixelBytes, from + rowBytes - pixelBytes,
                static_cast<size_t>(pixelBytes));
        }
    }
    return out;
}

} // namespace

struct VideoWriter::State {
    CodecChoice choice {};
    QString path;
    QString tempPath;
    QSize size;
    QSize coded; // what the encoder is told
    QSize converted; // what swscale fills: `coded`, or rounded up to even for 4:2:0
    std::int64_t frames = 0;
    bool replaceExisting = true;
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int scalerWidth = 0;
    int scalerHeight = 0;
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    const std::atomic<bool>* externalCancel = nullptr;
    AudioTrackOptions audioOptions;
    AudioStreamWriter audio;

    ~State() { release(); }

    EncodeResult createTemporaryFile(QByteArray& outputName);
    EncodeResult openEncoder(
        const AVCodec* codec, const VideoWriterOptions& options, VideoFrameRate rate);
    EncodeResult writeHeader(const QByteArray& outputName, VideoCodec codec);

    bool cancelRequested() const { return externalCancel != nullptr && externalCancel->load(); }

    void release()
    {
        audio.release();
        sws_freeContext(scaler);
        scaler = nullptr;
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (format != nullptr) {
            if (format->pb != nullptr) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
            format = nullptr;
        }
        stream = nullptr;
    }

    void removeTemporary()
    {
        if (!tempPath.isEmpty()) {
            ::unlink(QFile::encodeName(tempPath).constData());
            tempPath.clear();
        }
    }

    EncodeResult fail(const QString& why)
    {
        release();
        removeTemporary();
        return EncodeResult::failure(why);
    }

    // A picture of the converted size, then labelled with the coded size: for odd-sized VP9 the
    // encoder reads the odd size out of even-sized, correctly sited planes.
    int newPicture()
    {
        av_frame_unref(frame);
        frame->format = encoder->pix_fmt;
        frame->width = converted.width();
        frame->height = converted.height();
        const int status = av_frame_get_buffer(frame, 0);
        frame->width = coded.width();
        frame->height = coded.height();
        frame->color_primaries = encoder->color_primaries;
        frame->color_trc = encoder->color_trc;
        frame->colorspace = encoder->colorspace;
        frame->color_range = encoder->color_range;
        return status;
    }

    // Sends one frame (or nullptr to drain) and writes every packet the encoder has ready.
    int encode(AVFrame* input)
    {
        int status = avcodec_send_frame(encoder, input);
        if (status < 0) {
            return status;
        }
        for (;;) {
            status = avcodec_receive_packet(encoder, packet);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
                return 0;
            }
            if (status < 0) {
                return status;
            }
            if (cancelRequested()) {
                av_packet_unref(packet);
                return AVERROR_EXIT;
            }
            // Every frame lasts one frame period, the last one included.
            if (packet->duration == 0) {
                packet->duration = 1;
            }
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            status = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (status < 0) {
                return status;
            }
        }
    }

    // The scaler for a source of this size and format, made again only when they change.
    bool prepareScaler(int width, int height, AVPixelFormat source)
    {
        if (scaler != nullptr && width == scalerWidth && height == scalerHeight
            && source == scalerFormat) {
            return true;
        }
        sws_freeContext(scaler);
        scaler = sws_getContext(width, height, source, converted.width(), converted.height(),
            choice.pixelFormat, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr,
            nullptr, nullptr);
        if (scaler == nullptr) {
            return false;
        }
        // RGB input is full range; the output BT.709 limited range. For RGB to YUV swscale
        // takes the matrix from the destination table.
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        scalerWidth = width;
        scalerHeight = height;
        scalerFormat = source;
        return true;
    }
};

VideoWriter::VideoWriter() = default;

VideoWriter::~VideoWriter()
{
    abort();
}

bool VideoWriter::isOpen() const
{
    return m_state != nullptr && m_state->format != nullptr;
}

std::int64_t VideoWriter::framesWritten() const
{
    return m_state ? m_state->frames : 0;
}

QSize VideoWriter::frameSize() const
{
    return m_state ? m_state->size : QSize();
}

QSize VideoWriter::codedSize() const
{
    return m_state ? m_state->coded : QSize();
}

QString VideoWriter::path() const
{
    return m_state ? m_state->path : QString();
}

void VideoWriter::setCancelFlag(const std::atomic<bool>* flag)
{
    m_cancelFlag = flag;
    if (m_state) {
        m_state->externalCancel = flag;
    }
}

int VideoWriter::availableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return count;
        }
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

int VideoWriter::threadsFor(const VideoWriterOptions& options)
{
    if (options.threads > 0) {
        return options.threads;
    }
    const int cpus = availableCpus();
    // Every x264 frame thread keeps one more picture in flight (7 MB at 1280 x 720): past 6
    // the presets chosen are fast enough while memory and the time to finish keep growing.
    return options.codec == VideoCodec::H264 ? std::min(cpus, kMaxX264Threads) : cpus;
}

void VideoWriter::routeLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(logLibraryMessage);
    });
}

const char* VideoWriter::pixelFormatName(const VideoWriterOptions& options)
{
    return av_get_pix_fmt_name(choiceFor(options).pixelFormat);
}

bool proResKeepsAlpha(ProResProfile profile)
{
    return profile == ProResProfile::P4444 || profile == ProResProfile::P4444Xq;
}

QString VideoWriter::x264PresetFor(double pixelsPerSecond, int cpus)
{
    // Speed of each preset at CRF 18 on a busy 1920 x 1080 sparks stage, conversion included,
    // in megapixels per second per core: bench_movie pinned to two cores (taskset -c 0,1) gave
    // ultrafast 58, superfast 32 and veryfast 22 frames/s; faster, fast and medium are scaled
    // from unpinned two-thread runs by the same pinned/unpinned ratio (0.8).
    struct Preset {
        const char* name;
        double megapixelsPerCore;
    };
    static constexpr std::array<Preset, 5> kPresets { {
        { "medium", 11.0 },
        { "fast", 13.5 },
        { "faster", 16.0 },
        { "veryfast", 22.0 },
        { "superfast", 33.0 },
    } };
    // The slowest preset that encodes in half the time: the other half of the cores belongs to
    // the live display's rendering and capture. 1920 x 1080 at 30 fps on 2 cores: ultrafast
    // (58 frames/s alone); 1280 x 720 at 30: superfast; 640 x 480 at 30: medium; on 6 threads
    // 1920 x 1080 at 30 gets veryfast and 1280 x 720 medium.
    constexpr double kHeadroom = 2.0;
    const double needed = pixelsPerSecond * kHeadroom / 1.0e6;
    const int cores = std::max(cpus, 1);
    for (const Preset& preset : kPresets) {
        if (preset.megapixelsPerCore * cores >= needed) {
            return QString::fromLatin1(preset.name);
        }
    }
    return QStringLiteral("ultrafast");
}

EncodeResult VideoWriter::open(
    const QString& path, QSize size, int framesPerSecond, const VideoWriterOptions& options)
{
    return open(path, size, VideoFrameRate { framesPerSecond, 1 }, options);
}

namespace {

EncodeResult checkOpenArguments(const QString& path, QSize size, VideoFrameRate rate)
{
    if (path.isEmpty()) {
        return EncodeResult::failure(QStringLiteral("The movie has no file name"));
    }
    if (size.width() < 1 || size.height() < 1 || size.width() > kMaxSide
        || size.height() > kMaxSide) {
        return EncodeResult::failure(QStringLiteral("A movie cannot be %1 x %2 pixels")
                                         .arg(size.width())
                                         .arg(size.height()));
    }
    constexpr int kMaxRateTerm = 1000000;
    const bool termsFit = rate.frames >= 1 && rate.seconds >= 1 && rate.frames <= kMaxRateTerm
        && rate.seconds <= kMaxRateTerm;
    if (!termsFit || rate.frames < rate.seconds
        || static_cast<double>(rate.frames) > static_cast<double>(kMaxRate) * rate.seconds) {
        return EncodeResult::failure(
            QStringLiteral("A movie cannot run at %1 frames per second")
                .arg(termsFit ? double(rate.frames) / rate.seconds : double(rate.frames)));
    }
    return EncodeResult::success();
}

// x264's settings: the preset and constant quality asked for, tuned for fidelity.
void setH264Options(
    AVCodecContext* enc, const VideoWriterOptions& options, QSize size, VideoFrameRate rate)
{
    const QString preset = options.preset.isEmpty()
        ? VideoWriter::x264PresetFor(
            double(size.width()) * size.height() * rate.frames / rate.seconds, enc->thread_count)
        : options.preset;
    av_opt_set(enc->priv_data, "preset", preset.toLatin1().constData(), 0);
    av_opt_set_double(enc->priv_data, "crf", std::clamp(options.crf, 0, 51), 0);
    // Fidelity over x264's psychovisual tuning: small saturated sparks live in the halved
    // chroma planes, which psy-rd and adaptive quantisation starve. On a sparks stage this
    // lifts the decoded RGB from about 37 to 41 dB PSNR at CRF 18, for a larger file.
    av_opt_set(enc->priv_data, "tune", "psnr", 0);
    // A short rate-control look-ahead (the "veryfast" one) bounds the pictures x264 holds:
    // each costs about 6 bytes per pixel, 40 of them 220 MB at 1280 x 720.
    const std::string params
        = "chroma-qp-offset=-6:rc-lookahead=" + std::to_string(VideoWriter::kX264LookaheadFrames);
    av_opt_set(enc->priv_data, "x264-params", params.c_str(), 0);
}

void setHevcOptions(AVCodecContext* enc, const VideoWriterOptions& options)
{
    const QString preset = options.preset.isEmpty() ? QStringLiteral("medium") : options.preset;
    av_opt_set(enc->priv_data, "preset", preset.toLatin1().constData(), 0);
    av_opt_set_double(enc->priv_data, "crf", std::clamp(options.crf, 0, 51), 0);
    av_opt_set(enc->priv_data, "tune", "psnr", 0);
    // More chroma bits as for H.264. x265 prints to the terminal itself, past FFmpeg's log:
    // only its errors (its notes on small pictures are no news to the user).
    av_opt_set(enc->priv_data, "x265-params",
        "cbqpoffs=-6:crqpoffs=-6:log-level=error:rc-lookahead=10", 0);
    // "hvc1", the tag players need to open HEVC in MPEG-4.
    enc->codec_tag = MKTAG('h', 'v', 'c', '1');
}

void setCodecOptions(
    AVCodecContext* enc, const VideoWriterOptions& options, QSize size, VideoFrameRate rate)
{
    switch (options.codec) {
    case VideoCodec::H264:
        setH264Options(enc, options, size, rate);
        break;
    case VideoCodec::Hevc:
        setHevcOptions(enc, options);
        break;
    case VideoCodec::ProRes:
        av_opt_set(enc->priv_data, "profile", proResProfileName(options.proResProfile), 0);
        av_opt_set(enc->priv_data, "vendor", "apl0", 0);
        break;
    case VideoCodec::Vp9:
        enc->bit_rate = 0;
        av_opt_set_int(enc->priv_data, "crf", std::clamp(options.crf, 0, 63), 0);
        av_opt_set(enc->priv_data, "deadline", "good", 0);
        av_opt_set_int(enc->priv_data, "cpu-used", 4, 0);
        av_opt_set_int(enc->priv_data, "row-mt", 1, 0);
        break;
    case VideoCodec::Y4m:
    case VideoCodec::RawNut:
        break;
    }
}

} // namespace

// A hidden temporary file beside the target, created exclusively; standard output needs none.
EncodeResult VideoWriter::State::createTemporaryFile(QByteArray& outputName)
{
    if (isStandardOutput(path)) {
        outputName = "pipe:1";
        return EncodeResult::success();
    }
    outputName = temporaryTemplate(path);
    const int fd = ::mkostemps(
        outputName.data(), static_cast<int>(std::strlen(kMoviePartSuffix)), O_CLOEXEC);
    if (fd < 0) {
        return fail(QStringLiteral("Cannot create %1: %2").arg(path, systemError(errno)));
    }
    tempPath = QFile::decodeName(outputName);
    ::fchmod(fd, newFileMode());
    ::close(fd);
    return EncodeResult::success();
}

EncodeResult VideoWriter::State::openEncoder(
    const AVCodec* codec, const VideoWriterOptions& options, VideoFrameRate rate)
{
    encoder = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (encoder == nullptr || frame == nullptr || packet == nullptr) {
        return fail(QStringLiteral("Cannot start %1: out of memory").arg(path));
    }
    AVCodecContext* enc = encoder;
    enc->width = coded.width();
    enc->height = coded.height();
    enc->pix_fmt = choice.pixelFormat;
    enc->time_base = AVRational { rate.seconds, rate.frames };
    enc->framerate = AVRational { rate.frames, rate.seconds };
    enc->sample_aspect_ratio = AVRational { 1, 1 };
    if (choice.pixelFormat != AV_PIX_FMT_RGBA) {
        enc->color_primaries = AVCOL_PRI_BT709;
        enc->color_trc = AVCOL_TRC_BT709;
        enc->colorspace = AVCOL_SPC_BT709;
        enc->color_range = AVCOL_RANGE_MPEG;
    }
    enc->thread_count = threadsFor(options);
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    setCodecOptions(enc, options, size, rate);
    const int status = avcodec_open2(enc, codec, nullptr);
    if (status < 0) {
        return fail(QStringLiteral("Cannot start the %1 encoder for %2: %3")
                        .arg(QLatin1String(choice.encoder), path, avError(status)));
    }
    return EncodeResult::success();
}

EncodeResult VideoWriter::State::writeHeader(const QByteArray& outputName, VideoCodec codec)
{
    stream = avformat_new_stream(format, nullptr);
    if (stream == nullptr) {
        return fail(QStringLiteral("Cannot start %1: out of memory").arg(path));
    }
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    stream->r_frame_rate = encoder->framerate;
    avcodec_parameters_from_context(stream->codecpar, encoder);
    if (audioOptions.codec != AudioCodec::None) {
        QString why;
        if (!audio.open(format, audioOptions, why)) {
            return fail(QStringLiteral("Cannot start %1: %2").arg(path, why));
        }
    }

    int status = avio_open2(
        &format->pb, outputName.constData(), AVIO_FLAG_WRITE, &format->interrupt_callback, nullptr);
    if (status < 0) {
        return fail(QStringLiteral("Cannot create %1: %2").arg(path, avError(status)));
    }
    AVDictionary* muxerOptions = nullptr;
    const bool quickTime
        = codec == VideoCodec::H264 || codec == VideoCodec::Hevc || codec == VideoCodec::ProRes;
    if (quickTime) {
        av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    }
    status = avformat_write_header(format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (status < 0) {
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, avError(status)));
    }
    status = newPicture();
    if (status < 0) {
        return fail(QStringLiteral("Cannot start %1: %2").arg(path, avError(status)));
    }
    return EncodeResult::success();
}

EncodeResult VideoWriter::open(
    const QString& path, QSize size, VideoFrameRate rate, const VideoWriterOptions& options)
{
    if (isOpen()) {
        return EncodeResult::failure(QStringLiteral("A movie is already being written"));
    }
    if (EncodeResult checked = checkOpenArguments(path, size, rate); !checked.ok) {
        return checked;
    }

    routeLibraryLog();
    m_state = std::make_unique<State>();
    State& s = *m_state;
    s.externalCancel = m_cancelFlag;
    s.choice = choiceFor(options);
    s.path = path;
    s.size = size;
    s.replaceExisting = options.replaceExisting;
    s.audioOptions = options.audio;
    const QSize even((size.width() + 1) & ~1, (size.height() + 1) & ~1);
    s.coded = s.choice.evenSize ? even : size;
    s.converted = s.choice.halfChroma ? even : s.coded;

    const AVCodec* codec = avcodec_find_encoder_by_name(s.choice.encoder);
    if (codec == nullptr) {
        return s.fail(
            QStringLiteral("The %1 encoder is not installed").arg(QLatin1String(s.choice.encoder)));
    }
    QByteArray outputName;
    if (EncodeResult made = s.createTemporaryFile(outputName); !made.ok) {
        return made;
    }
    const int status
        = avformat_alloc_output_context2(&s.format, nullptr, s.choice.muxer, outputName.data());
    if (status < 0 || s.format == nullptr) {
        return s.fail(QStringLiteral("Cannot start %1: %2").arg(path, avError(status)));
    }
    // Lets a cancel stop long file transfers too (the +faststart rewrite).
    s.format->interrupt_callback.callback
        = [](void* state) { return static_cast<State*>(state)->cancelRequested() ? 1 : 0; };
    s.format->interrupt_callback.opaque = &s;

    if (EncodeResult opened = s.openEncoder(codec, options, rate); !opened.ok) {
        return opened;
    }
    return s.writeHeader(outputName, options.codec);
}

EncodeResult VideoWriter::append(const QImage& frame)
{
    if (!isOpen()) {
        return EncodeResult::failure(QStringLiteral("No movie is being written"));
    }
    State& s = *m_state;
    if (frame.isNull()) {
        return s.fail(QStringLiteral("Cannot write %1: a frame is empty").arg(s.path));
    }

    // The frame in a layout swscale reads directly: opaque or premultiplied for H.264 (its
    // colour channels are then the frame over black), straight for the alpha codecs.
    // A frame of another size (the stage was resized while recording) is scaled to the movie.
    const QImage input = frame.size() == s.size
        ? frame
        : frame.scaled(s.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage source = input;
    AVPixelFormat layout = AV_PIX_FMT_NONE;
    const QImage::Format format = input.format();
    if (s.choice.alpha) {
        switch (format) {
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBX8888:
            layout = AV_PIX_FMT_RGBA;
            break;
        case QImage::Format_ARGB32:
        case QImage::Format_RGB32:
            layout = AV_PIX_FMT_RGB32; // native-endian 0xAARRGGBB, as QImage stores it
            break;
        default:
            source = input.convertToFormat(QImage::Format_RGBA8888);
            layout = AV_PIX_FMT_RGBA;
            break;
        }
    } else {
        switch (format) {
        case QImage::Format_RGBA8888_Premultiplied:
        case QImage::Format_RGBX8888:
            layout = AV_PIX_FMT_RGBA;
            break;
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGB32:
            layout = AV_PIX_FMT_RGB32;
            break;
        case QImage::Format_RGB888:
            layout = AV_PIX_FMT_RGB24;
            break;
        case QImage::Format_RGBA8888:
            source = input.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
            layout = AV_PIX_FMT_RGBA;
            break;
        default:
            source = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            layout = AV_PIX_FMT_RGB32;
            break;
        }
    }
    if (!source.isNull() && s.converted != s.size) {
        source = padded(source, s.converted);
    }
    if (source.isNull()) {
        return s.fail(QStringLiteral("Cannot write %1: out of memory").arg(s.path));
    }
    if (!s.prepareScaler(source.width(), source.height(), layout)) {
        return s.fail(
            QStringLiteral("Cannot write %1: no conversion from the frame's pixels").arg(s.path));
    }
    // The encoders copy what they keep; a picture still referenced elsewhere is replaced.
    int status = av_frame_is_writable(s.frame) != 0 ? 0 : s.newPicture();
    if (status < 0) {
        return s.fail(QStringLiteral("Cannot write %1: %2").arg(s.path, avError(status)));
    }
    const uint8_t* planes[4] = { source.constBits(), nullptr, nullptr, nullptr };
    const int strides[4] = { static_cast<int>(source.bytesPerLine()), 0, 0, 0 };
    sws_scale(s.scaler, planes, strides, 0, source.height(), s.frame->data, s.frame->linesize);
    s.frame->pts = s.frames;
    status = s.encode(s.frame);
    if (status < 0) {
        return s.fail(QStringLiteral("Cannot write %1: %2").arg(s.path, avError(status)));
    }
    ++s.frames;
    return EncodeResult::success();
}

EncodeResult VideoWriter::appendRgba(
    const std::uint8_t* rgba, std::ptrdiff_t strideBytes, RgbaAlpha alpha)
{
    if (!isOpen()) {
        return EncodeResult::failure(QStringLiteral("No movie is being written"));
    }
    if (rgba == nullptr) {
        return m_state->fail(
            QStringLiteral("Cannot write %1: a frame is empty").arg(m_state->path));
    }
    const QSize size = m_state->size;
    const qsizetype stride = strideBytes > 0 ? strideBytes : qsizetype(size.width()) * 4;
    // Borrows the bytes for the length of the call.
    const QImage view(rgba, size.width(), size.height(), stride,
        alpha == RgbaAlpha::Straight ? QImage::Format_RGBA8888
                                     : QImage::Format_RGBA8888_Premultiplied);
    return append(view);
}

EncodeResult VideoWriter::appendAudio(const float* interleaved, std::size_t frames)
{
    if (!isOpen()) {
        return EncodeResult::failure(QStringLiteral("No movie is being written"));
    }
    State& s = *m_state;
    if (!s.audio.isOpen()) {
        return s.fail(QStringLiteral("Cannot write %1: it has no sound track").arg(s.path));
    }
    if (s.cancelRequested()) {
        return s.fail(QStringLiteral("Writing %1 was stopped").arg(s.path));
    }
    const int status = s.audio.append(interleaved, frames);
    if (status < 0) {
        return s.fail(QStringLiteral("Cannot write %1: %2").arg(s.path, avError(status)));
    }
    return EncodeResult::success();
}

EncodeResult VideoWriter::finish()
{
    if (!isOpen()) {
        return EncodeResult::failure(QStringLiteral("No movie is being written"));
    }
    State& s = *m_state;
    if (s.frames == 0) {
        return s.fail(QStringLiteral("Cannot write %1: the movie has no frame").arg(s.path));
    }
    int status = s.encode(nullptr);
    if (status >= 0 && s.audio.isOpen()) {
        status = s.audio.finish();
    }
    if (status < 0) {
        return s.fail(QStringLiteral("Cannot write %1: %2").arg(s.path, avError(status)));
    }
    // The trailer writes the index and, with +faststart, moves it in front of the frames.
    status = av_write_trailer(s.format);
    if (status >= 0 && s.format->pb->error < 0) {
        status = s.format->pb->error;
    }
    if (status >= 0) {
        status = avio_closep(&s.format->pb);
    }
    if (status < 0) {
        return s.fail(QStringLiteral("Cannot write %1: %2").arg(s.path, avError(status)));
    }
    if (s.cancelRequested()) {
        return s.fail(QStringLiteral("Writing %1 was stopped").arg(s.path));
    }
    if (isStandardOutput(s.path)) {
        s.release();
        return EncodeResult::success();
    }
    // On disk before it takes the target's name, so a crash never leaves a torn movie there.
    const QByteArray temp = QFile::encodeName(s.tempPath);
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        return s.fail(QStringLiteral("Cannot write %1: %2").arg(s.path, systemError(error)));
    }
    ::close(fd);
    const int renamed = s.replaceExisting
        ? ::rename(temp.constData(), QFile::encodeName(s.path).constData())
        : ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, QFile::encodeName(s.path).constData(),
            RENAME_NOREPLACE);
    if (renamed != 0) {
        return s.fail(QStringLiteral("Cannot finish %1: %2").arg(s.path, systemError(errno)));
    }
    s.tempPath.clear();
    s.release();
    return EncodeResult::success();
}

void VideoWriter::abort()
{
    if (m_state) {
        m_state->release();
        m_state->removeTemporary();
    }
}
