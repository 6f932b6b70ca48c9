/*
 * Records synthetic spark frames through VideoWriter and checks the movies with ffprobe and
 * ffmpeg, which know nothing of the writer. The usual path is open(), append() for each frame and
 * finish(), wrapped by record(); the decoded frames are then compared with newly drawn ones by
 * signal-to-noise ratio. One H.264 movie is recorded once and shared by a whole suite, while the
 * alpha codecs run as parameters. The remaining tests cover aborted, failing and refused
 * recordings and what they leave in the folder.
 */
#include "FileTools.h"
#include "MovieTools.h"

#include "media/VideoWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <string>

namespace {

// Bytes of one frame of `frame` (w x h) packed from a decoded movie frame of `stride` pixels
// per row and `channels` bytes per pixel.
QByteArray cropped(const QByteArray& decoded, qsizetype offset, int codedWidth, int width,
    int height, int channels)
{
    QByteArray out;
    for (int y = 0; y < height; ++y) {
        // Steps by the coded width but copies only the wanted one: with 482 coded pixels of 3
        // bytes, row 1 starts 1446 bytes after row 0 and 1443 bytes are taken for a width of 481.
        // mid() silently shortens a range past the end, so callers check the total size first.
        out.append(decoded.mid(
            offset + qsizetype(y) * codedWidth * channels, qsizetype(width) * channels));
    }
    return out;
}

// Records `frames` frames numbered from 0 and returns the first failure, or else the outcome of
// finish().
EncodeResult record(const QString& path, QSize size, int rate, int frames,
    const VideoWriterOptions& options, bool transparent = false)
{
    VideoWriter writer;
    EncodeResult result = writer.open(path, size, rate, options);
    // A failed open() or append() ends the loop with its reason still in `result`. The unfinished
    // writer is then destroyed on return, which discards its file.
    for (int k = 0; result.ok && k < frames; ++k) {
        result = writer.append(transparent ? transparentSparkFrame(size.width(), size.height(), k)
                                           : sparkFrame(size.width(), size.height(), k));
    }
    return result.ok ? writer.finish() : result;
}

} // namespace

// 3 s at 25 fps at an odd stage size: the file players and ffprobe see.
class H264Recording : public testing::Test {
protected:
    // Both sides are odd, so the padding to even sizes is exercised for columns and for rows.
    static constexpr int kWidth = 481;
    static constexpr int kHeight = 321;
    static constexpr int kRate = 25;
    static constexpr int kFrames = 75;

    // Runs once before the first test of the suite. The tests share this one movie and must only
    // read it.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = s_dir->filePath(QStringLiteral("Untitled.m4v"));
        s_result = record(s_path, QSize(kWidth, kHeight), kRate, kFrames, {});
    }
    static void TearDownTestSuite()
    {
        // A pointer rather than a plain static object, so the folder is removed when the suite
        // ends and not at some point during program exit.
        delete s_dir;
        s_dir = nullptr;
    }
    // A fatal failure in SetUp() keeps the test body from running, so a failed recording is
    // reported with its own reason instead of as a missing file.
    void SetUp() override { ASSERT_TRUE(s_result.ok) << s_result.reason.toStdString(); }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_path;
    static inline EncodeResult s_result;
};

TEST_F(H264Recording, IsOneH264TrackInPlainMpeg4)
{
    // The finished movie is alone in the folder: no temporary file is left behind.
    EXPECT_EQ(entries(s_dir->path()), QStringList { QStringLiteral("Untitled.m4v") });
    QString problem;
    // Not const, because operator[] on a map inserts an empty string for a missing key; an entry
    // ffprobe did not report then simply fails its comparison.
    auto values = probe(s_path,
        QStringLiteral("stream=codec_name,profile,pix_fmt,width,height,r_frame_rate,avg_frame_rate,"
                       "nb_read_frames,duration:format=format_name,nb_streams,duration:format_"
                       "tags=major_brand"),
        &problem);
    ASSERT_FALSE(values.empty()) << problem.toStdString();
    EXPECT_EQ(values["codec_name"], "h264");
    EXPECT_EQ(values["pix_fmt"], "yuv420p");
    // Odd sizes are padded to even by one column and one row.
    EXPECT_EQ(values["width"], "482");
    EXPECT_EQ(values["height"], "322");
    // The nominal and the average rate agree only if no frame was dropped, doubled or given an
    // uneven duration.
    EXPECT_EQ(values["r_frame_rate"], "25/1");
    EXPECT_EQ(values["avg_frame_rate"], "25/1");
    EXPECT_EQ(values["nb_read_frames"], std::to_string(kFrames));
    EXPECT_EQ(values["nb_streams"], "1");
    // ffprobe lists all names of the container family in one string, so the name is searched for
    // instead of compared.
    EXPECT_NE(values["format_name"].find("mp4"), std::string::npos);
    // The "mp4" muxer's brand; the ".m4v" extension alone would have picked the iPod muxer.
    EXPECT_EQ(values["TAG:major_brand"], "isom");
    EXPECT_NEAR(std::stod(values["duration"]), 3.0, 1e-6);
}

TEST_F(H264Recording, FrameKIsShownAtKOverRate)
{
    QString problem;
    const QStringList times = probeFrames(s_path, QStringLiteral("pts_time"), &problem);
    ASSERT_EQ(times.size(), kFrames) << problem.toStdString();
    for (int k = 0; k < kFrames; ++k) {
        // Timestamps are in seconds: frame 0 at 0, frame 1 at 0.04 and the last one, frame 74, at
        // 2.96.
        EXPECT_NEAR(times[k].toDouble(), double(k) / kRate, 1e-6) << "frame " << k;
    }
    const QStringList durations
        = probeFrames(s_path, QStringLiteral("pkt_duration_time"), &problem);
    ASSERT_EQ(durations.size(), kFrames);
    // No later frame marks the end of the last one, so its duration must be stored. Without it the
    // movie would end at 2.96 s instead of 3 s.
    EXPECT_NEAR(durations.last().toDouble(), 1.0 / kRate, 1e-6);
}

TEST_F(H264Recording, StreamAndContainerSayBt709LimitedRange)
{
    QString problem;
    auto values = probe(s_path,
        QStringLiteral("stream=color_range,color_space,color_transfer,color_primaries"), &problem);
    ASSERT_FALSE(values.empty()) << problem.toStdString();
    EXPECT_EQ(values["color_range"], "tv");
    EXPECT_EQ(values["color_space"], "bt709");
    EXPECT_EQ(values["color_transfer"], "bt709");
    EXPECT_EQ(values["color_primaries"], "bt709");

    // The container's own tag: 'colr' box of type 'nclx' (primaries, transfer, matrix 1 = BT.709,
    // full-range flag clear).
    const QByteArray file = readAll(s_path);
    // The box type and the colour type stand next to each other in the file, so both can be found
    // with one search.
    const qsizetype colr = file.indexOf("colrnclx");
    ASSERT_GE(colr, 0);
    // Skips the eight characters just found. Unsigned bytes keep values above 127 from turning
    // negative in the shifts below.
    const auto* tag = reinterpret_cast<const unsigned char*>(file.constData() + colr + 8);
    // The three codes are 16-bit big-endian numbers, followed by one byte whose top bit is the
    // range flag.
    EXPECT_EQ((tag[0] << 8) | tag[1], 1);
    EXPECT_EQ((tag[2] << 8) | tag[3], 1);
    EXPECT_EQ((tag[4] << 8) | tag[5], 1);
    EXPECT_EQ(tag[6] & 0x80, 0);
}

TEST_F(H264Recording, IndexComesBeforeTheFrames)
{
    const QByteArray file = readAll(s_path);
    // "moov" holds the index and "mdat" the frames. With the index in front a player can start
    // before it has the whole file.
    const qint64 moov = topLevelBox(file, "moov");
    const qint64 mdat = topLevelBox(file, "mdat");
    ASSERT_GE(moov, 0);
    ASSERT_GE(mdat, 0);
    EXPECT_LT(moov, mdat);
}

TEST_F(H264Recording, DecodedFramesMatchTheStage)
{
    QString problem;
    const QByteArray decoded = decodeFrames(s_path, QStringLiteral("rgb24"), {}, &problem);
    // The decoder returns the padded size of 482 x 322, not the size of the stage.
    const int codedWidth = kWidth + 1;
    // One frame is 482 * 322 * 3 = 465612 bytes, all 75 together are 34920900. The exact total is
    // checked because the slices below rely on it.
    const qsizetype frameBytes = qsizetype(codedWidth) * (kHeight + 1) * 3;
    ASSERT_EQ(decoded.size(), frameBytes * kFrames) << problem.toStdString();
    // Any start value above what a lossy frame can reach will do; the first frame replaces it.
    double worst = 1000.0;
    QByteArray allDecoded;
    QByteArray allSource;
    for (int k = 0; k < kFrames; ++k) {
        // The source is drawn again from its index, as sparkFrame() returns the same picture for
        // the same arguments.
        const QImage source = sparkFrame(kWidth, kHeight, k);
        const QByteArray frame = cropped(decoded, frameBytes * k, codedWidth, kWidth, kHeight, 3);
        const QByteArray expected = packedRgb(source, kWidth, kHeight);
        worst = std::min(worst, psnr(frame, expected));
        // Collected so that the ratio of the whole movie comes from all its samples together,
        // which is not the mean of the ratios of the frames.
        allDecoded += frame;
        allSource += expected;

        // The padding repeats the edge: the extra column looks like the last one.
        const QByteArray padColumn
            = cropped(decoded, frameBytes * k + qsizetype(kWidth) * 3, codedWidth, 1, kHeight, 3);
        // The last real column of the source, compared with the column at 481 * 3 = 1443 bytes
        // into each decoded row.
        const QByteArray edge = packedRgb(source.copy(kWidth - 1, 0, 1, kHeight), 1, kHeight);
        EXPECT_GE(psnr(padColumn, edge), 35.0) << "frame " << k;
    }
    // Every frame, and the movie as a whole with some margin (measured 40.5 and 41.8 dB).
    EXPECT_GE(worst, 40.0);
    // Higher than the limit for a single frame, since the worst frame has less weight in the
    // whole.
    EXPECT_GE(psnr(allDecoded, allSource), 41.0);
}

// The alpha codecs of the offline renders keep their transparency and the exact size.
struct AlphaCase {
    VideoCodec codec;
    const char* extension;
    const char* codecName;
    const char* decoder; // forced decoder: FFmpeg's own VP9 decoder drops the alpha stream
};

class AlphaRecording : public testing::TestWithParam<AlphaCase> { };

TEST_P(AlphaRecording, KeepsAlphaFramesAndSize)
{
    // Odd on both sides again, but here the probe must report exactly 161 x 97, without padding.
    constexpr int kWidth = 161;
    constexpr int kHeight = 97;
    constexpr int kRate = 24;
    constexpr int kFrames = 48;
    const AlphaCase& param = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sparks.") + param.extension);
    VideoWriterOptions options;
    options.codec = param.codec;
    // The last argument selects the frames with transparency.
    const EncodeResult result = record(path, QSize(kWidth, kHeight), kRate, kFrames, options, true);
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(entries(dir.path()).size(), 1);

    QString problem;
    auto values = probe(path,
        QStringLiteral(
            "stream=codec_name,pix_fmt,width,height,nb_read_frames:stream_tags=alpha_mode"),
        &problem);
    ASSERT_FALSE(values.empty()) << problem.toStdString();
    EXPECT_EQ(values["codec_name"], param.codecName);
    EXPECT_EQ(values["width"], std::to_string(kWidth));
    EXPECT_EQ(values["height"], std::to_string(kHeight));
    EXPECT_EQ(values["nb_read_frames"], std::to_string(kFrames));
    // The two containers announce alpha in different places: ProRes in the pixel format, WebM in a
    // tag on the track.
    if (param.codec == VideoCodec::ProRes) {
        // FFmpeg's decoder gives 12 bits; what counts is the alpha plane.
        EXPECT_EQ(values["pix_fmt"].rfind("yuva444p", 0), 0U) << values["pix_fmt"];
    } else {
        // WebM marks the alpha side stream in the track; only libvpx decodes it.
        EXPECT_EQ(values["TAG:alpha_mode"], "1");
    }

    const QByteArray decoded = decodeFrames(path, QStringLiteral("rgba"), param.decoder, &problem);
    const qsizetype frameBytes = qsizetype(kWidth) * kHeight * 4;
    ASSERT_EQ(decoded.size(), frameBytes * kFrames) << problem.toStdString();
    // The first, the middle and the last frame, numbers 0, 24 and 47, stand for the whole movie.
    for (int k : { 0, kFrames / 2, kFrames - 1 }) {
        const QImage source = transparentSparkFrame(kWidth, kHeight, k);
        // ffmpeg returns straight alpha. Premultiplying gives dark weight to colours under nearly
        // transparent pixels, where the codec may store anything.
        const QByteArray frame = premultiplied(decoded.mid(frameBytes * k, frameBytes));
        // Compared as composited: premultiplied colour and alpha.
        EXPECT_GE(psnr(frame, packedPremultipliedRgba(source, kWidth, kHeight)), 35.0)
            << "frame " << k;
        int transparent = 0;
        // Starts at 3 and steps by 4 to visit the alpha bytes only. Values below 8 count as
        // transparent, which leaves room for coding noise.
        for (qsizetype i = 3; i < frame.size(); i += 4) {
            transparent += static_cast<unsigned char>(frame[i]) < 8 ? 1 : 0;
        }
        // A quarter of 161 * 97 pixels is 3904, so a movie decoded as fully opaque cannot pass.
        EXPECT_GT(transparent, kWidth * kHeight / 4) << "frame " << k;
    }
}

// An empty decoder leaves the choice to ffmpeg. The extension names the test and also ends the
// file name.
INSTANTIATE_TEST_SUITE_P(Codecs, AlphaRecording,
    testing::Values(AlphaCase { VideoCodec::ProRes, "mov", "prores", "" },
        AlphaCase { VideoCodec::Vp9, "webm", "vp9", "libvpx-vp9" }),
    [](const testing::TestParamInfo<AlphaCase>& param) {
        return std::string(param.param.extension);
    });

TEST(VideoWriter, PremultipliedAndStraightInputGiveTheSameMovie)
{
    QTemporaryDir dir;
    const QSize size(64, 48);
    QByteArray files[2];
    for (int variant = 0; variant < 2; ++variant) {
        const QString path = dir.filePath(QStringLiteral("v%1.mov").arg(variant));
        VideoWriter writer;
        VideoWriterOptions options;
        options.codec = VideoCodec::ProRes;
        options.threads = 1;
        ASSERT_TRUE(writer.open(path, size, 24, options).ok);
        const QImage straight = transparentSparkFrame(size.width(), size.height(), 3);
        // Variant 0 hands over raw straight pixels with their row length, variant 1 the same frame
        // as a premultiplied image, which the writer has to turn back into straight alpha.
        const EncodeResult appended = variant == 0
            ? writer.appendRgba(straight.constBits(), straight.bytesPerLine(), RgbaAlpha::Straight)
            : writer.append(straight.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        ASSERT_TRUE(appended.ok) << appended.reason.toStdString();
        ASSERT_TRUE(writer.finish().ok);
        QString problem;
        files[variant] = decodeFrames(path, QStringLiteral("rgba"), {}, &problem);
        ASSERT_FALSE(files[variant].isEmpty()) << problem.toStdString();
    }
    // Unpremultiplying loses a little at faint rims only.
    EXPECT_GE(psnr(premultiplied(files[0]), premultiplied(files[1])), 45.0);
}

TEST(VideoWriter, WritesUnderAHiddenNameAndRenamesOnlyAtTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Movie.m4v"));
    ASSERT_TRUE(writeFile(path, "old movie"));
    VideoWriter writer;
    ASSERT_TRUE(writer.open(path, QSize(64, 48), 30).ok);
    ASSERT_TRUE(writer.append(sparkFrame(64, 48, 0)).ok);
    const QStringList during = entries(dir.path());
    // The old movie and the temporary file. The leading dot sorts first, and since entries() lists
    // hidden names, the empty folders expected elsewhere are truly empty.
    ASSERT_EQ(during.size(), 2);
    EXPECT_TRUE(during[0].startsWith(QStringLiteral(".Movie.m4v.")));
    EXPECT_TRUE(during[0].endsWith(QStringLiteral(".part")));
    // Until finish() a reader still gets the complete old movie.
    EXPECT_EQ(readAll(path), "old movie");

    ASSERT_TRUE(writer.finish().ok);
    EXPECT_EQ(entries(dir.path()), QStringList { QStringLiteral("Movie.m4v") });
    EXPECT_NE(readAll(path), "old movie");
    // Masked to one bit, as only the owner's right to read matters here.
    EXPECT_EQ(QFile::permissions(path) & QFile::ReadOwner, QFile::ReadOwner);
}

TEST(VideoWriter, AbortLeavesNoFileAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("New.m4v"));
    const QString existing = dir.filePath(QStringLiteral("Old.m4v"));
    ASSERT_TRUE(writeFile(existing, "old movie"));
    // The first path is free and the second taken; aborting must bring both back to how they were.
    for (const QString& path : { fresh, existing }) {
        VideoWriter writer;
        ASSERT_TRUE(writer.open(path, QSize(64, 48), 24).ok);
        ASSERT_TRUE(writer.append(sparkFrame(64, 48, 0)).ok);
        writer.abort();
        EXPECT_FALSE(writer.isOpen());
        // After abort() the writer is closed for good: neither a late frame nor finish() may bring
        // the movie into being.
        EXPECT_FALSE(writer.append(sparkFrame(64, 48, 1)).ok);
        EXPECT_FALSE(writer.finish().ok);
    }
    {
        // An unfinished writer going away is an abort too.
        VideoWriter writer;
        ASSERT_TRUE(writer.open(fresh, QSize(64, 48), 24).ok);
        ASSERT_TRUE(writer.append(sparkFrame(64, 48, 0)).ok);
    }
    // Covers both aborts and the destroyed writer at once: the new name never appeared and no
    // temporary file stayed.
    EXPECT_EQ(entries(dir.path()), QStringList { QStringLiteral("Old.m4v") });
    EXPECT_EQ(readAll(existing), "old movie");
}

TEST(VideoWriter, FailuresNameTheFileAndTheCause)
{
    QTemporaryDir dir;
    // A plain file in the place of a folder, for the second row below.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("plain")), "x"));
    const struct {
        QString path;
        const char* cause;
    } cases[] = {
        { dir.filePath(QStringLiteral("gone/Movie.m4v")), "No such file or directory" },
        { dir.filePath(QStringLiteral("plain/Movie.m4v")), "Not a directory" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        VideoWriter writer;
        // The bad path already shows when opening, before any frame has been encoded.
        const EncodeResult result = writer.open(c.path, QSize(64, 48), 24);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.reason.contains(c.path)) << result.reason.toStdString();
        EXPECT_TRUE(result.reason.contains(QLatin1String(c.cause))) << result.reason.toStdString();
        // A failed open() leaves the writer closed, so frames are refused instead of being lost
        // unnoticed.
        EXPECT_FALSE(writer.append(sparkFrame(64, 48, 0)).ok);
    }
    EXPECT_EQ(entries(dir.path()), QStringList { QStringLiteral("plain") });
}

TEST(VideoWriter, UnwritableFolderFails)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not bind root";
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    // The folder can be read and entered but not written, so creating the temporary file is what
    // fails.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    VideoWriter writer;
    const EncodeResult result
        = writer.open(folder + QStringLiteral("/Movie.m4v"), QSize(64, 48), 24);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.contains(QLatin1String("Permission denied")))
        << result.reason.toStdString();
    EXPECT_TRUE(entries(folder).isEmpty());
    // Write permission is given back so that the temporary folder can be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(VideoWriter, FolderVanishingWhileRecordingFailsAtTheEnd)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("movies"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("movies")));
    const QString path = folder + QStringLiteral("/Movie.m4v");
    VideoWriter writer;
    ASSERT_TRUE(writer.open(path, QSize(64, 48), 24).ok);
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(writer.append(sparkFrame(64, 48, k)).ok);
    }
    // On Linux deleting an open file leaves its descriptor usable, so writing can go on without an
    // error. The loss shows at the latest when finish() has to give the file its final name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const EncodeResult result = writer.finish();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.contains(path)) << result.reason.toStdString();
    // finish() must not create the folder again to save the movie.
    EXPECT_FALSE(QFile::exists(folder));
}

TEST(VideoWriter, AWriteThatFailsLikeAFullDiskLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Movie.m4v"));
    // A file size limit makes writes fail part way, as a full disk does.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // 32 KiB is less than the 30 frames of 640 x 480 need, so the output breaks off part way.
    limited.rlim_cur = 32 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The encoder and the output may hold data back, so the error can come up in append() or only
    // in finish(); record() returns it in both cases.
    const EncodeResult result = record(path, QSize(640, 480), 30, 30, {});
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.contains(path)) << result.reason.toStdString();
    EXPECT_TRUE(result.reason.contains(QLatin1String("File too large")))
        << result.reason.toStdString();
    // The part written before the limit was reached has to be gone as well.
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(VideoWriter, RefusesWhatCannotBeAMovie)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Movie.m4v"));
    // Each row breaks one rule and is otherwise valid: no width, a negative height, too wide, no
    // rate and too high a rate.
    const struct {
        QSize size;
        int rate;
    } cases[] = { { QSize(0, 48), 24 }, { QSize(64, -1), 24 }, { QSize(20000, 48), 24 },
        { QSize(64, 48), 0 }, { QSize(64, 48), 241 } };
    for (const auto& c : cases) {
        VideoWriter writer;
        const EncodeResult result = writer.open(path, c.size, c.rate);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.reason.isEmpty());
    }
    VideoWriter writer;
    // Nothing has been opened yet, so there is no movie this frame could go to.
    EXPECT_FALSE(writer.append(sparkFrame(64, 48, 0)).ok);
    ASSERT_TRUE(writer.open(path, QSize(64, 48), 24).ok);
    EXPECT_FALSE(writer.open(path, QSize(64, 48), 24).ok);
    // The next open() succeeds although the second one above was refused, so the writer must be
    // closed again by then: a refused call ends the running recording.
    EXPECT_FALSE(writer.append(QImage()).ok);
    // A movie without frames is no movie.
    ASSERT_TRUE(writer.open(path, QSize(64, 48), 24).ok);
    EXPECT_FALSE(writer.finish().ok);
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(VideoWriter, FramesOfAnotherSizeAreScaledToTheMovie)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Movie.m4v"));
    VideoWriter writer;
    ASSERT_TRUE(writer.open(path, QSize(64, 48), 24).ok);
    ASSERT_TRUE(writer.append(sparkFrame(64, 48, 0)).ok);
    // The first frame fits, this one has twice the size, and the next is smaller, has other
    // proportions and another pixel format. All must end up as 64 x 48 frames of one movie.
    ASSERT_TRUE(writer.append(sparkFrame(128, 96, 1)).ok);
    ASSERT_TRUE(writer.append(sparkFrame(30, 20, 2).convertToFormat(QImage::Format_RGB888)).ok);
    ASSERT_TRUE(writer.finish().ok);
    QString problem;
    auto values = probe(path, QStringLiteral("stream=width,height,nb_read_frames"), &problem);
    EXPECT_EQ(values["width"], "64");
    EXPECT_EQ(values["height"], "48");
    // A frame that had been skipped for its size would show in this count.
    EXPECT_EQ(values["nb_read_frames"], "3");
}

namespace {

// A Qt message handler is a plain function pointer and cannot capture anything, so the lines are
// collected in a global.
QStringList g_logged;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logged << message;
}

} // namespace

TEST(VideoWriter, FfmpegMessagesGoToOurLogWithAPrefix)
{
    QTemporaryDir dir;
    g_logged.clear();
    // The handler applies to the whole process, so the previous one is put back before the first
    // check can leave the test.
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    VideoWriterOptions options;
    // A preset that x264 does not know makes opening the encoder fail and gives FFmpeg something
    // to report.
    options.preset = QStringLiteral("no-such-preset");
    VideoWriter writer;
    const EncodeResult result
        = writer.open(dir.filePath(QStringLiteral("Movie.mp4")), QSize(64, 48), 24, options);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(result.ok);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(g_logged.isEmpty());
    for (const QString& line : g_logged) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("FFmpeg: "))) << line.toStdString();
        // FFmpeg ends its messages with a line break, which has to be removed as the log adds its
        // own.
        EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}
