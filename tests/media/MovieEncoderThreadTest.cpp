/*
 * Tests an encoder that takes frames from the caller and writes the movie in the background. A
 * recording runs through start(), repeated pushes into a bounded queue, then finish() or abort();
 * hasEnded() and result() give the outcome. The tests cover a full queue, aborting, failures at
 * either end, reuse of one encoder and the memory estimate. Finished movies are checked with
 * external tools through probe() and decodeFrames(), and folder listings show whether stray files
 * remain.
 */
#include "FileTools.h"
#include "MovieTools.h"

#include "media/MovieEncoderThread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Polls like the GUI's timer would, for at most a minute.
std::optional<EncodeResult> waitForEnd(const MovieEncoderThread& encoder)
{
    for (int i = 0; i < 6000 && !encoder.hasEnded(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return encoder.result();
}

// Offers `frame` until the queue takes it, as a producer that repeats a slot would.
MovieEncoderThread::Push pushWhenRoom(MovieEncoderThread& encoder, const QImage& frame)
{
    for (;;) {
        const MovieEncoderThread::Push outcome = encoder.push(frame);
        if (outcome != MovieEncoderThread::Push::Full) {
            // Queued and Stopped both end the loop, so a recording that has stopped cannot keep
            // the caller here.
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Written by the completion on the encoder's thread and read by the test's thread, hence the
// atomics.
struct Ending {
    std::atomic<int> calls { 0 };
    std::atomic<bool> ok { false };
    std::atomic<bool> onOtherThread { false };
};

// Builds the completion that fills `ending`. It holds a reference, so `ending` has to live until
// the recording has ended. The caller's thread id is taken now, for the completion to compare with
// the thread it runs on.
MovieEncoderThread::Completion recordEnding(Ending& ending)
{
    const std::thread::id caller = std::this_thread::get_id();
    return [&ending, caller](const EncodeResult& result) {
        ending.ok = result.ok;
        ending.onOtherThread = std::this_thread::get_id() != caller;
        // Counted last: a reader that sees the count risen also sees both flags already set.
        ++ending.calls;
    };
}

} // namespace

TEST(MovieEncoderThread, FullQueueRefusesWithoutWaitingAndFinishReturnsAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Movie.m4v"));
    // Large frames: the encoder needs far longer per frame than a push takes.
    const QSize size(1920, 1080);
    const QImage frame = sparkFrame(size.width(), size.height(), 0);
    MovieEncoderThread encoder(2);
    Ending ending;
    ASSERT_TRUE(encoder.start(path, size, 30, {}, recordEnding(ending)).ok);

    int queued = 0;
    MovieEncoderThread::Push outcome = MovieEncoderThread::Push::Queued;
    // The limit of 10 ends the loop if no push is refused; the check for Full then fails.
    while (outcome == MovieEncoderThread::Push::Queued && queued < 10) {
        outcome = encoder.push(frame);
        queued += outcome == MovieEncoderThread::Push::Queued ? 1 : 0;
    }
    EXPECT_EQ(outcome, MovieEncoderThread::Push::Full);
    // The queue's two, plus at most the one the encoder took at once.
    EXPECT_GE(queued, 2);
    EXPECT_LE(queued, 3);
    EXPECT_LE(encoder.queuedFrames(), 2);
    // Brings the total to 8, which the encoder and ffprobe must both report later. The running
    // count doubles as the frame index: with 3 already queued, indices 3 to 7 follow.
    while (queued < 8) {
        ASSERT_EQ(pushWhenRoom(encoder, sparkFrame(size.width(), size.height(), queued)),
            MovieEncoderThread::Push::Queued);
        ++queued;
    }

    encoder.finish();
    // Queued frames remain to be encoded, so the outcome cannot be known yet.
    EXPECT_FALSE(encoder.hasEnded());
    EXPECT_EQ(encoder.push(frame), MovieEncoderThread::Push::Stopped);
    const std::optional<EncodeResult> result = waitForEnd(encoder);
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->ok) << result->reason.toStdString();
    EXPECT_EQ(encoder.framesEncoded(), 8);
    EXPECT_EQ(ending.calls, 1);
    EXPECT_TRUE(ending.ok);
    EXPECT_TRUE(ending.onOtherThread);

    QString problem;
    auto values = probe(path, QStringLiteral("stream=codec_name,nb_read_frames"), &problem);
    EXPECT_EQ(values["codec_name"], "h264") << problem.toStdString();
    EXPECT_EQ(values["nb_read_frames"], "8");
    // entries() lists hidden names too, so a temporary file left beside the movie would fail this.
    EXPECT_EQ(entries(dir.path()), QStringList { QStringLiteral("Movie.m4v") });
}

TEST(MovieEncoderThread, AbortLeavesNoFileKeepsTheOldOneAndStaysQuiet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Movie.m4v"));
    {
        // The enclosing block closes the old movie, so its bytes are in the file before the
        // encoder starts on the same path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old movie");
    }
    MovieEncoderThread encoder;
    Ending ending;
    const QSize size(1280, 720);
    ASSERT_TRUE(encoder.start(path, size, 25, {}, recordEnding(ending)).ok);
    for (int k = 0; k < 6; ++k) {
        pushWhenRoom(encoder, sparkFrame(size.width(), size.height(), k));
    }
    encoder.abort();
    // There is no wait in between: abort() is expected to return only once the recording has
    // ended.
    ASSERT_TRUE(encoder.hasEnded());
    EXPECT_FALSE(encoder.result()->ok);
    EXPECT_EQ(encoder.push(sparkFrame(64, 48, 0)), MovieEncoderThread::Push::Stopped);
    // An aborted recording must not call its completion.
    EXPECT_EQ(ending.calls, 0);
    EXPECT_EQ(entries(dir.path()), QStringList { QStringLiteral("Movie.m4v") });
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old movie");
}

TEST(MovieEncoderThread, AbortWhileFinishingLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Movie.m4v"));
    MovieEncoderThread encoder;
    const QSize size(1280, 720);
    ASSERT_TRUE(encoder.start(path, size, 25).ok);
    for (int k = 0; k < 4; ++k) {
        pushWhenRoom(encoder, sparkFrame(size.width(), size.height(), k));
    }
    encoder.finish();
    encoder.abort();
    ASSERT_TRUE(encoder.hasEnded());
    // Either the abort came in time (no file) or the movie was already complete.
    if (encoder.result()->ok) {
        EXPECT_EQ(entries(dir.path()), QStringList { QStringLiteral("Movie.m4v") });
    } else {
        EXPECT_TRUE(entries(dir.path()).isEmpty());
    }
}

TEST(MovieEncoderThread, FailureEndsTheRecordingAndIsReported)
{
    QTemporaryDir dir;
    MovieEncoderThread encoder;
    // A folder that does not exist fails at once, before any frame.
    const EncodeResult refused
        = encoder.start(dir.filePath(QStringLiteral("gone/Movie.m4v")), QSize(64, 48), 24);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.reason.isEmpty());
    EXPECT_EQ(encoder.push(sparkFrame(64, 48, 0)), MovieEncoderThread::Push::Stopped);

    // A folder that vanishes while recording fails when the file is finished.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("movies")));
    const QString path = dir.filePath(QStringLiteral("movies/Movie.m4v"));
    Ending ending;
    // The same encoder starts again after the refusal, so a failed start() must leave it usable.
    ASSERT_TRUE(encoder.start(path, QSize(64, 48), 24, {}, recordEnding(ending)).ok);
    for (int k = 0; k < 5; ++k) {
        pushWhenRoom(encoder, sparkFrame(64, 48, k));
    }
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("movies"))).removeRecursively());
    encoder.finish();
    const std::optional<EncodeResult> result = waitForEnd(encoder);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    // The reason has to name the file that could not be written.
    EXPECT_TRUE(result->reason.contains(path)) << result->reason.toStdString();
    EXPECT_EQ(ending.calls, 1);
    EXPECT_FALSE(ending.ok);
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(MovieEncoderThread, RecordsASecondMovieAndCopiesRawFrames)
{
    QTemporaryDir dir;
    MovieEncoderThread encoder;
    // Odd sides: the movie's width must come back as 65, not rounded to an even number.
    const QSize size(65, 33);
    VideoWriterOptions options;
    options.codec = VideoCodec::Vp9;
    for (int movie = 0; movie < 2; ++movie) {
        const QString path = dir.filePath(QStringLiteral("Movie%1.webm").arg(movie));
        ASSERT_TRUE(encoder.start(path, size, 30, options).ok);
        for (int k = 0; k < 6; ++k) {
            QImage frame = transparentSparkFrame(size.width(), size.height(), k);
            // Starts as Full so that the loop pushes at least once.
            MovieEncoderThread::Push outcome = MovieEncoderThread::Push::Full;
            while (outcome == MovieEncoderThread::Push::Full) {
                outcome = encoder.pushRgba(
                    frame.constBits(), frame.bytesPerLine(), RgbaAlpha::Straight);
            }
            ASSERT_EQ(outcome, MovieEncoderThread::Push::Queued);
            // The queue holds its own copy.
            frame.fill(Qt::white);
        }
        encoder.finish();
        const std::optional<EncodeResult> result = waitForEnd(encoder);
        ASSERT_TRUE(result.has_value() && result->ok);
        QString problem;
        auto values = probe(path, QStringLiteral("stream=width,height,nb_read_frames"), &problem);
        EXPECT_EQ(values["nb_read_frames"], "6") << problem.toStdString();
        EXPECT_EQ(values["width"], "65");
        // libvpx-vp9 is named because FFmpeg's own VP9 decoder drops the alpha channel, which the
        // comparison below needs.
        const QByteArray decoded
            = decodeFrames(path, QStringLiteral("rgba"), QStringLiteral("libvpx-vp9"), &problem);
        // 65 x 33 x 4 gives 8580 bytes a frame, so six frames take 51480 bytes and the last one
        // starts at 42900.
        const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 4;
        ASSERT_EQ(decoded.size(), frameBytes * 6) << problem.toStdString();
        const QImage last = transparentSparkFrame(size.width(), size.height(), 5);
        // Both sides are premultiplied, so colours hidden under fully transparent pixels do not
        // count as differences.
        EXPECT_GE(psnr(premultiplied(decoded.mid(frameBytes * 5)),
                      packedPremultipliedRgba(last, size.width(), size.height())),
            30.0);
    }
}

TEST(MovieEncoderThread, PeakMemoryStaysBoundedAndGrowsWithTheStage)
{
    const std::int64_t small = MovieEncoderThread::peakMemoryBytes(QSize(640, 480), 30);
    const std::int64_t large = MovieEncoderThread::peakMemoryBytes(QSize(1920, 1080), 30);
    // The lower bound is the raw RGBA size of a full queue plus one frame, at 1228800 bytes a
    // frame.
    EXPECT_GT(small, 640LL * 480 * 4 * (MovieEncoderThread::kDefaultQueueFrames + 1));
    EXPECT_GT(large, small);
    // Far below holding every frame of even a short movie (10 s at 30 fps: 2.5 GB).
    EXPECT_LT(large, 1920LL * 1080 * 4 * 300 / 4);
    // A default QSize is -1 x -1, which must give 0 rather than an amount computed from negative
    // sides.
    EXPECT_EQ(MovieEncoderThread::peakMemoryBytes(QSize(), 30), 0);
}
