#pragma once

#include "media/AudioTrack.h"
#include "media/EncodeResult.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// Codec and container of a movie file.
enum class VideoCodec {
    // H.264 (libx264, yuv420p or, at bitDepth 10, yuv420p10le; BT.709 limited range) in MPEG-4
    // ("mp4" muxer whatever the extension, so ".m4v" files are plain MPEG-4 too). Alpha is
    // dropped: frames are composited over black. Constant quality (CRF) tuned for fidelity (psy
    // and AQ off, more chroma bits): a sparks stage decodes at over 40 dB PSNR; moov atom in
    // front (+faststart).
    H264,
    // HEVC (libx265, yuv420p or yuv420p10le, tagged "hvc1") in MPEG-4, opaque, constant quality.
    Hevc,
    // ProRes (prores_ks) in QuickTime ".mov", profile from VideoWriterOptions: 4444 and 4444 XQ
    // keep alpha (yuva444p10le), the 4:2:2 profiles are opaque (yuv422p10le).
    ProRes,
    // VP9 with alpha (libvpx-vp9, yuva420p, constant quality) in WebM ".webm".
    Vp9,
    // Uncompressed 4:4:4 (yuv444p, BT.709 limited range) in a YUV4MPEG2 stream, opaque: what
    // other programs read from a pipe.
    Y4m,
    // Uncompressed RGBA (straight alpha) in a NUT stream, for pipes that want alpha.
    RawNut,
};

// ProRes flavours, smallest first.
enum class ProResProfile { Proxy, Lt, Standard, Hq, P4444, P4444Xq };

// Whether the ProRes profile stores an alpha channel.
bool proResKeepsAlpha(ProResProfile profile);

// A frame rate as a fraction, frames per seconds: 30/1, or 30000/1001 for "29.97".
struct VideoFrameRate {
    int frames = 30;
    int seconds = 1;
};

// Alpha of raw RGBA bytes handed to VideoWriter::appendRgba.
enum class RgbaAlpha {
    Straight, // colour not multiplied by alpha (what the alpha codecs store)
    Premultiplied, // colour already multiplied by alpha (what compositing produces)
};

struct VideoWriterOptions {
    VideoCodec codec = VideoCodec::H264;
    // Encoder threads; 0 = as many as the CPUs this process may run on (its affinity mask),
    // for H.264 at most VideoWriter::kMaxX264Threads.
    int threads = 0;
    // x264 or x265 preset name ("ultrafast" ... "veryslow"); empty = x264PresetFor() for
    // H.264, "medium" for HEVC.
    QString preset;
    // Constant quality: x264/x265 CRF 0..51 (18 looks like the source) or VP9 CRF 0..63 (we map
    // the same number; 18..24 is near transparent). ProRes has no such setting.
    int crf = 18;
    // Bits per sample for H.264 and HEVC: 8 or 10 (High 10 / Main 10). Others ignore it.
    int bitDepth = 8;
    ProResProfile proResProfile = ProResProfile::P4444;
    // false: finish() fails, leaving the file alone, when one is at the path by then.
    bool replaceExisting = true;
    // A sound track beside the pictures (none by default); fed by appendAudio().
    AudioTrackOptions audio;
};

// Writes one movie, frame after frame, without keeping frames: memory stays flat whatever the
// length. Synchronous; use it from one thread at a time (MovieEncoderThread runs one on its
// own thread). Nothing throws: every call returns success or a reason.
//
// Timing: the movie runs at its rate exactly, also a fractional one (30000/1001); the stream
// time base is seconds/frames of the rate and the k-th appended frame (from 0) is shown at
// k / rate seconds for 1 / rate seconds, so the file lasts frames / rate seconds.
//
// Colour: frames are sRGB-like display pixels. H.264 converts them to BT.709 limited range and
// tags stream and container as BT.709 (primaries, transfer, matrix, range "tv"); ProRes and VP9
// carry the same tags.
//
// Alpha: the alpha codecs store straight (unpremultiplied) alpha, so take straight RGBA frames
// as the cheap path (QImage Format_RGBA8888 / Format_ARGB32, or RgbaAlpha::Straight); a
// premultiplied frame is unpremultiplied first. H.264 composites over black, so premultiplied or
// opaque frames (Format_ARGB32_Premultiplied, Format_RGB32, Format_RGBX8888) cost least there.
//
// Size: fixed at open(). A frame of another size is scaled to it. 4:2:0 codecs need even sizes:
// H.264 pads an odd width or height by one column or row that repeats the edge, so the stage's
// content stays whole (the file is one pixel wider or taller; H.264 cannot crop a single pixel
// of 4:2:0 away). ProRes and VP9 keep the exact size.
//
// Files: the movie is written under a hidden temporary name in the target's folder
// (".name.HOST.PID.XXXXXX.part", see LeftoverFiles.h) and renamed over the target only by a
// successful finish(). An existing file at the path stays intact until then. abort(), every
// failure and the destructor of an unfinished writer remove the temporary file. The path "-"
// is standard output: written as it comes, with nothing to rename or remove.
class VideoWriter {
public:
    // Most x264 threads chosen by default (options.threads == 0).
    static constexpr int kMaxX264Threads = 6;
    // x264's rate-control look-ahead in frames (its presets use 0 to 60).
    static constexpr int kX264LookaheadFrames = 10;

    VideoWriter();
    ~VideoWriter(); // aborts an unfinished movie
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Starts a movie of `size` pixels (1..16384 each way) at 1..240 frames per second.
    // Fails when a movie is already open, the values are out of range, the encoder is missing
    // or the temporary file cannot be created (the reason carries the system's words).
    EncodeResult open(const QString& path, QSize size, int framesPerSecond,
        const VideoWriterOptions& options = {});
    // The same at a fractional rate (1..240 frames per second, both terms 1..1000000).
    EncodeResult open(const QString& path, QSize size, VideoFrameRate rate,
        const VideoWriterOptions& options = {});

    // Converts and encodes the next frame. Any non-null QImage format is accepted.
    // A failure ends the movie (as abort()): later calls fail too.
    EncodeResult append(const QImage& frame);
    // The same from RGBA bytes (R, G, B, A per pixel) of the open size; `strideBytes` from one
    // row to the next, 0 = width * 4.
    EncodeResult appendRgba(const std::uint8_t* rgba, std::ptrdiff_t strideBytes, RgbaAlpha alpha);

    // The next `frames` frames of the sound track (options.audio; interleaved float samples in
    // -1..1), in any amounts. Its k-th frame plays at k / sampleRate seconds of the movie; the
    // caller keeps it in step with the pictures. Fails without a sound track.
    EncodeResult appendAudio(const float* interleaved, std::size_t frames);

    // Drains the encoder, writes the index, flushes the file to disk and renames it into place.
    // A movie with no frame fails. On failure no file is left and an existing one is kept.
    EncodeResult finish();

    // Stops at once and removes the temporary file. Harmless when nothing is open.
    void abort();

    // A flag another thread may set to stop the writer soon (checked between packets and in
    // file transfers); append() and finish() then fail and remove the temporary file.
    // Null = none. Must outlive the writer's use of it.
    void setCancelFlag(const std::atomic<bool>* flag);

    bool isOpen() const;
    // Frames appended since open().
    std::int64_t framesWritten() const;
    // The size given to open().
    QSize frameSize() const;
    // Pixels of the encoded picture (the open size, rounded up to even for H.264).
    QSize codedSize() const;
    QString path() const;

    // The x264 preset for a pixel rate (width * height * frames per second) on `cpus` encoder
    // threads: the slowest preset whose measured speed encodes in half the real time, leaving
    // the rest of those cores to the live display (measurements in VideoWriter.cpp). 1920 x 1080
    // at 30 fps on 2 cores gets "ultrafast", 640 x 480 at 30 "medium".
    static QString x264PresetFor(double pixelsPerSecond, int cpus);
    // The CPUs this process may run on (sched_getaffinity), at least 1.
    static int availableCpus();
    // Encoder threads that `options` give at this moment.
    static int threadsFor(const VideoWriterOptions& options);
    // The pixel format the encoder gets for these options (AV_PIX_FMT_* name, "yuv420p").
    static const char* pixelFormatName(const VideoWriterOptions& options);

    // FFmpeg's own messages at warning level and above go to Qt's log (qWarning), each line
    // prefixed "FFmpeg: "; quieter ones are dropped. Set up by the first open(); callable
    // earlier.
    static void routeLibraryLog();

private:
    struct State;
    std::unique_ptr<State> m_state;
    const std::atomic<bool>* m_cancelFlag = nullptr;
};
