/*
 * Runs movie recording and picture writing on their real threads while the test thread polls them
 * as a caller would. In the recording tests a RecordingRenderer feeds frames to a
 * MovieEncoderThread, which is started first and finished or aborted only after the renderer has
 * stopped. The picture test queues images on a PictureWriterQueue and checks files, reservations
 * and reported failures once the queue has drained.
 */
#include "media/MovieEncoderThread.h"
#include "movie/RecordingRenderer.h"
#include "picture/PictureWriterQueue.h"
#include "tests/particles/FireworksTree.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using starbloom::particles::Simulation;
namespace testing = starbloom::particles::testing;

RecordingSource shortRecording(std::int64_t frames)
{
    RecordingSource source(Simulation(testing::fireworksLayer(testing::sparkSprite())));
    source.frameSize = QSize(160, 120);
    source.framesPerSecond = 24;
    source.frameCount = frames;
    source.rateChanges = { { 0.2, 0.0 }, { 0.6, 2.0 } };
    return source;
}

// Polls for at least 60 seconds (6000 sleeps of 10 ms), then returns whatever result() holds, so
// callers must check for an empty value.
std::optional<EncodeResult> waitForEnd(const MovieEncoderThread& encoder)
{
    for (int i = 0; i < 6000 && !encoder.hasEnded(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return encoder.result();
}

TEST(RecordingThreads, EveryFrameReachesTheFileWhileTheCallerWatches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("short.m4v");
    MovieEncoderThread encoder;
    // Atomic because the callback may run on a thread other than the one reading it below.
    std::atomic<int> endings { 0 };
    ASSERT_TRUE(
        encoder.start(path, QSize(160, 120), 24, {}, [&](const EncodeResult&) { ++endings; }).ok);
    RecordingRenderer renderer(shortRecording(36), encoder);
    renderer.start();
    // The caller's timer: progress only grows, and the queue never holds more than it may.
    std::int64_t seen = 0;
    // Leaving on encoderStopped() keeps a failed encode from waiting out all 60000 rounds; the
    // assertion after the loop then reports it.
    for (int i = 0; i < 60000 && !renderer.isComplete() && !renderer.encoderStopped(); ++i) {
        const std::int64_t now = renderer.framesRendered();
        EXPECT_GE(now, seen);
        seen = now;
        EXPECT_LE(encoder.queuedFrames(), encoder.capacity());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(renderer.isComplete());
    renderer.stop();
    encoder.finish();
    const std::optional<EncodeResult> result = waitForEnd(encoder);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok) << result->reason.toStdString();
    EXPECT_EQ(encoder.framesEncoded(), 36);
    EXPECT_EQ(endings.load(), 1);
    EXPECT_GT(QFile(path).size(), 0);
}

TEST(RecordingThreads, StoppingMidwayEndsBothThreadsAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.m4v");
    MovieEncoderThread encoder(2);
    ASSERT_TRUE(encoder.start(path, QSize(160, 120), 24).ok);
    // 2400 frames are 100 seconds of film at 24 per second, so stopping after about five lands
    // well before the end.
    RecordingRenderer renderer(shortRecording(2400), encoder);
    renderer.start();
    while (renderer.framesRendered() < 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    renderer.stop();
    EXPECT_FALSE(renderer.isComplete());
    encoder.abort();
    // Read without waiting: abort() must have settled the result by the time it returns.
    ASSERT_TRUE(encoder.result().has_value());
    EXPECT_FALSE(encoder.result()->ok);
    // Hidden files are listed as well, so a leftover temporary file under a dotted name also fails
    // the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(PictureQueueThreads, PicturesAreWrittenBehindTheCallersBackAndFailuresReported)
{
    QTemporaryDir dir;
    QMutex mutex;
    QStringList failed;
    {
        PictureWriterQueue queue;
        queue.setFailureHandler([&](const QString& path, const QString&) {
            // The handler may run on a writer thread, so the list is locked here and again when it
            // is compared.
            QMutexLocker lock(&mutex);
            failed.append(path);
        });
        QImage image(96, 64, QImage::Format_ARGB32_Premultiplied);
        QStringList paths;
        for (int k = 0; k < 12; ++k) {
            image.fill(qRgba(k * 20, 40, 200 - k * 10, 255));
            const QString path = dir.filePath(QStringLiteral("Picture_%1.png").arg(k));
            queue.write(image, path, PictureFormat::Png, 0.5f);
            paths.append(path);
            // The caller's free-name search runs while the writer works.
            for (const QString& p : paths) {
                (void)queue.isReserved(p);
            }
        }
        // The folder "missing" is never created, so this write has to fail, and its path must
        // still be released afterwards.
        const QString unwritable = dir.filePath(QStringLiteral("missing/Picture_x.png"));
        queue.write(image, unwritable, PictureFormat::Png, 0.5f);
        // Files and reservations can be judged only after this; before it, writes may still be
        // pending.
        queue.waitForDone();
        for (const QString& p : paths) {
            EXPECT_FALSE(queue.isReserved(p)) << p.toStdString();
            EXPECT_FALSE(QImage(p).isNull()) << p.toStdString();
        }
        EXPECT_FALSE(queue.isReserved(unwritable));
        QMutexLocker lock(&mutex);
        // Compares the whole list, so a failure reported twice or for one of the twelve good
        // pictures is caught too.
        EXPECT_EQ(failed, QStringList { unwritable });
    }
}

} // namespace
