#include "MovieFixture.h"
#include "MovieTools.h"

#include "emitter/SettingsPanel.h"
#include "movie/MovieProgress.h"
#include "particles/Renderer.h"
#include "picture/StageSnapshot.h"
#include "render/FrameClock.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QThread>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// What ffprobe reads from a movie file; empty fields when it cannot read it.
struct Probe {
    QString codec;
    QString format;
    qint64 frames = -1;
    double duration = -1;
    int width = 0;
    int height = 0;
    QString rate;
};

Probe probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
        { "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
            "stream=codec_name,nb_read_frames,width,height,r_frame_rate:format=format_name,"
            "duration",
            "-of", "json", path });
    Probe p;
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0) {
        return p;
    }
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonObject stream = root["streams"].toArray().at(0).toObject();
    p.codec = stream["codec_name"].toString();
    p.frames = stream["nb_read_frames"].toString().toLongLong();
    p.width = stream["width"].toInt();
    p.height = stream["height"].toInt();
    p.rate = stream["r_frame_rate"].toString();
    p.format = root["format"].toObject()["format_name"].toString();
    p.duration = root["format"].toObject()["duration"].toString().toDouble();
    return p;
}

// Every frame of a movie as packed RGB bytes (read as the writer tags it), none dropped or
// repeated by the decoder; empty when it cannot be decoded.
std::vector<QByteArray> decodeRgbFrames(const QString& path, QSize size)
{
    QString problem;
    const QByteArray all = decodeFrames(path, QStringLiteral("rgb24"), {}, &problem);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 3;
    std::vector<QByteArray> frames;
    for (qsizetype at = 0; at + frameBytes <= all.size(); at += frameBytes) {
        frames.push_back(all.mid(at, frameBytes));
    }
    return frames;
}

// The luma (BT.601 weights) of packed RGB bytes: the movie keeps it at full resolution, so a
// comparison with a decoded frame measures where the light is rather than the halved colour
// (4:2:0) of single sparks.
QByteArray luma(const QByteArray& rgb)
{
    QByteArray y(rgb.size() / 3, Qt::Uninitialized);
    for (qsizetype i = 0; i < y.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(rgb.constData()) + i * 3;
        y[i] = static_cast<char>(std::lround(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]));
    }
    return y;
}

// The stage as it would show `simulation` now, independently of the recording's drawing: one
// pixel per point over the background, packed RGB bytes.
QByteArray stageRgb(const RecordingSource& source,
    const starbloom::particles::Simulation& simulation, starbloom::particles::Renderer& renderer)
{
    QImage image(source.frameSize, QImage::Format_RGB32);
    starbloom::particles::RenderTarget target;
    target.pixels = image.bits();
    target.width = image.width();
    target.height = image.height();
    target.strideBytes = image.bytesPerLine();
    target.order = starbloom::particles::PixelOrder::Bgra8888;
    target.pixelsPerPoint = 1.0;
    target.background = source.background;
    target.highlights = source.highlights;
    renderer.render(simulation, target);
    return packedRgb(image, image.width(), image.height());
}

class MovieRecordingTest : public MovieFixture {
protected:
    QString moviePath(const char* name = "clip.m4v") const
    {
        return m_folder + QLatin1Char('/') + QLatin1String(name);
    }

    // Everything is back as before the dialog opened.
    void expectNormalState(double birthRate, const std::string& what)
    {
        EXPECT_EQ(recorder().phase(), MovieRecorder::Phase::Idle) << what;
        EXPECT_TRUE(fire().rocketBirthSlider()->isEnabled()) << what;
        EXPECT_TRUE(fire().resetButton()->isEnabled()) << what;
        EXPECT_TRUE(m_app->settingsWindow()->loadPositionsButton()->isEnabled()) << what;
        EXPECT_TRUE(m_app->settingsWindow()->savePositionsButton()->isEnabled()) << what;
        EXPECT_TRUE(menuItem("fileExport2")->isEnabled()) << what;
        EXPECT_TRUE(menuItem("fileOpen")->isEnabled()) << what;
        EXPECT_EQ(launchRate(), rateOf(birthRate)) << what;
        EXPECT_EQ(recorder().progress().sheetDialog(), nullptr) << what;
    }

    // No movie and no temporary file in the folder.
    void expectNoFile(const QString& folder, const std::string& what)
    {
        const QStringList left
            = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty()) << what << ": " << left.join(", ").toStdString();
    }

    // Waits for the failure message, checks that it names the file, and closes it.
    void expectFailureMessage(const QString& path)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder().failureMessage() != nullptr; }, 5000));
        QMessageBox* box = recorder().failureMessage();
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->text().contains(QFileInfo(path).fileName())) << box->text().toStdString();
        EXPECT_TRUE(box->informativeText().contains(QFileInfo(path).path()))
            << box->informativeText().toStdString();
        EXPECT_FALSE(menuItem("fileExport2")->isEnabled()) << "the message holds the menus";
        box->accept();
        QCoreApplication::processEvents();
        EXPECT_TRUE(menuItem("fileExport2")->isEnabled());
    }
};

TEST_F(MovieRecordingTest, RecordsAThreeSecondMovieThatPlaysAtRealSpeed)
{
    launchWithFolder();
    fire().rocketBirthSlider()->setFloatValue(20.0F);
    fire().slidersMoved();
    QSignalSpy ended(&recorder(), &MovieRecorder::recordingEnded);
    const QString path = moviePath();

    // Two movies in one run: the second behaves like the first.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ended.clear();
        QElapsedTimer clock;
        create(0, run == 1, [&](QFileDialog& panel) {
            EXPECT_EQ(panel.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(panel.nameFilters().join(""), "MPEG-4 (*.m4v)");
            EXPECT_EQ(panel.windowTitle(), qtTrId("Saving a movie file..."));
            if (run == 0) {
                auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                EXPECT_EQ(name->text(), "Untitled");
            }
            clock.start();
            if (run == 1) {
                // The replace question that comes next is answered with yes.
                QTimer::singleShot(100, [] {
                    for (QWidget* w : QApplication::topLevelWidgets()) {
                        if (auto* box = qobject_cast<QMessageBox*>(w);
                            box != nullptr && box->isVisible()) {
                            box->button(QMessageBox::Yes)->click();
                        }
                    }
                });
            }
            choose(panel, path);
        });
        ASSERT_EQ(recorder().phase(), MovieRecorder::Phase::Pausing);
        QDialog* sheet = recorder().progress().sheetDialog();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), m_app->window());
        EXPECT_EQ(
            recorder().progress().progressCaption()->text(), qtTrId("controlMakemovie5Label5"));
        EXPECT_EQ(recorder().progress().percentLabel()->text(), "0.0%");
        EXPECT_FALSE(menuItem("fileExport2")->isEnabled());
        EXPECT_FALSE(fire().rocketBirthSlider()->isEnabled());
        if (run == 1) {
            EXPECT_EQ(launchRate(), rateOf(1.0)) << "the fade-in starts low";
            // The first movie is still in place while the second is recorded.
            EXPECT_GT(QFileInfo(path).size(), 0);
        }

        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return recorder().phase() == MovieRecorder::Phase::Capturing; }, 5000));
        // The frames are the main window's stage, not the sheet lying over it.
        EXPECT_EQ(StageSnapshot::findMainWindow(m_app->state().appName()), m_app->window());
        EXPECT_NE(sheet->windowTitle(), m_app->window()->windowTitle());
        ASSERT_NE(recorder().recordingSource(), nullptr);
        EXPECT_EQ(recorder().recordingSource()->frameSize, QSize(640, 480));
        // The movie's copy of the display ramps up at the ramp's own times, whatever the
        // live display's timer does.
        std::vector<std::pair<double, double>> changes;
        for (const RecordingSource::RateChange& c : recorder().recordingSource()->rateChanges) {
            changes.emplace_back(c.seconds, c.birthRate);
        }
        using Changes = std::vector<std::pair<double, double>>;
        const auto engine = [](double rate) { return FireworksController::launchBirthValue(rate); };
        const Changes ramp { { 0.5, engine(5.75) }, { 1.0, engine(10.5) }, { 1.5, engine(15.25) },
            { 2.0, engine(20.0) } };
        EXPECT_EQ(changes, run == 0 ? Changes {} : ramp);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return recorder().phase() == MovieRecorder::Phase::Writing; }, 10000));
        // Writing starts one second after the planned length, after the 0.5 s pause.
        EXPECT_GE(clock.elapsed(), 4400);
        if (run == 1) {
            // The ramp reached the full rate and went no further.
            EXPECT_EQ(launchRate(), rateOf(20.0));
            EXPECT_GT(recorder().fadeinCurrent(), 20.0);
        }
        ASSERT_TRUE(waitForIdle());
        ASSERT_EQ(ended.count(), 1);
        EXPECT_TRUE(ended.at(0).at(0).toBool()) << ended.at(0).at(1).toString().toStdString();
        expectNormalState(20.0, "after the movie");
        // The view keeps what the sheet showed last.
        EXPECT_EQ(recorder().progress().percentLabel()->text(), "100.0%");
        EXPECT_EQ(recorder().progress().progressBar()->value(), 100);
        EXPECT_TRUE(recorder().progress().framesLabel()->text().startsWith("72 of 72 frames"))
            << recorder().progress().framesLabel()->text().toStdString();

        const Probe p = probe(path);
        EXPECT_EQ(p.codec, "h264");
        EXPECT_TRUE(p.format.contains("mp4")) << p.format.toStdString();
        EXPECT_EQ(p.frames, 72);
        EXPECT_NEAR(p.duration, 3.0, 0.05);
        EXPECT_EQ(p.rate, "24/1");
        EXPECT_EQ(p.width, 640);
        EXPECT_EQ(p.height, 480);
        EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST_F(MovieRecordingTest, EveryFrameIsTheSimulationAtItsOwnTimeWhateverTheScreenDoes)
{
    launchWithFolder();
    // A busy display: 3 rockets a second. (Busier ones leave H.264 at this size too close to
    // 40 dB for the right frame to compare.)
    fire().slider(SliderId::RocketBirth)->setFloatValue(30.0F);
    fire().slidersMoved();
    // Let the display fill up before the movie starts.
    QTest::qWait(1500);
    const QString path = moviePath();
    answerNextPanel([&](QFileDialog& panel) { choose(panel, path); });
    whileOpen([&](MovieDialog& d) {
        pick(d.frameRatePopup(), 2); // 30 frames per second
        pick(d.lengthPopup(), 0); // 3.0 s
        if (d.fadeinCheckbox()->isChecked()) {
            d.fadeinCheckbox()->click();
        }
        d.movieCreateButton()->click();
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return recorder().phase() == MovieRecorder::Phase::Capturing; }, 5000));
    ASSERT_NE(recorder().recordingSource(), nullptr);
    const RecordingSource start = *recorder().recordingSource();
    EXPECT_EQ(start.frameCount, 90);

    // The screen gets a frame only every 100 ms, and once it stands still for half a second.
    QTimer slowScreen;
    QObject::connect(&slowScreen, &QTimer::timeout, [] { QThread::msleep(90); });
    slowScreen.start(100);
    QTimer::singleShot(1500, [] { QThread::msleep(500); });
    ASSERT_TRUE(waitForIdle());
    slowScreen.stop();
    ASSERT_TRUE(QFileInfo::exists(path));

    const std::vector<QByteArray> frames = decodeRgbFrames(path, start.frameSize);
    ASSERT_EQ(frames.size(), 90U);
    for (std::size_t k = 1; k < frames.size(); ++k) {
        EXPECT_LT(psnr(frames[k - 1], frames[k]), 48.0) << "frames " << k - 1 << " and " << k;
    }
    // Frame k is the stage as the simulation stands k / 30 s after the start.
    starbloom::particles::Simulation simulation = start.simulation;
    starbloom::render::FrameClock clock({ 30, 1 });
    starbloom::particles::Renderer renderer;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        clock.advanceToFrame(simulation, static_cast<long long>(k));
        EXPECT_GE(psnr(luma(frames[k]), luma(stageRgb(start, simulation, renderer))), 40.0)
            << "frame " << k;
    }
}

TEST_F(MovieRecordingTest, CancelInTheSavePanelUndoesTheDialog)
{
    launchWithFolder();
    fire().rocketBirthSlider()->setFloatValue(12.0F);
    fire().slidersMoved();
    QSignalSpy ended(&recorder(), &MovieRecorder::recordingEnded);
    create(0, true, [&](QFileDialog& panel) {
        EXPECT_EQ(launchRate(), rateOf(1.0));
        panel.reject();
    });
    expectNormalState(12.0, "cancelled");
    EXPECT_EQ(ended.count(), 1);
    expectNoFile(m_folder, "cancelled");
    // The menus came back from the dialog's snapshot, so the dialog opens again.
    whileOpen([](MovieDialog& d) { d.movieCloseButton()->click(); });
}

TEST_F(MovieRecordingTest, AbortDuringCaptureLeavesNoFile)
{
    launchWithFolder();
    create(0, false, [&](QFileDialog& panel) { choose(panel, moviePath()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder().countTimes() >= 20; }, 10000));
    EXPECT_EQ(recorder().phase(), MovieRecorder::Phase::Capturing);
    recorder().progress().abortButton()->click();
    expectNormalState(5.0, "aborted");
    EXPECT_TRUE(recorder().isAborted());
    // The timers of the aborted movie stay quiet.
    QTest::qWait(4000);
    expectNoFile(m_folder, "aborted during capture");
    EXPECT_EQ(recorder().failureMessage(), nullptr);
}

TEST_F(MovieRecordingTest, AbortDuringWritingLeavesNoFileAndKeepsAnOldOne)
{
    launchWithFolder();
    const QString path = moviePath();
    QSignalSpy ended(&recorder(), &MovieRecorder::recordingEnded);
    // The writing step can be over in a few milliseconds, before a loaded machine runs the
    // abort; such a movie was complete before Stop and stays. Try again until Stop came first.
    bool abortedWhileWriting = false;
    for (int attempt = 0; attempt < 4 && !abortedWhileWriting; ++attempt) {
        SCOPED_TRACE(attempt);
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("an older file");
        }
        ended.clear();
        create(0, false, [&](QFileDialog& panel) {
            QTimer::singleShot(100, [] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* box = qobject_cast<QMessageBox*>(w);
                        box != nullptr && box->isVisible()) {
                        box->button(QMessageBox::Yes)->click();
                    }
                }
            });
            choose(panel, path);
        });
        ASSERT_EQ(recorder().phase(), MovieRecorder::Phase::Pausing);
        // Abort the moment the writing step has begun.
        bool clicked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!clicked && recorder().phase() == MovieRecorder::Phase::Writing) {
                clicked = true;
                recorder().progress().abortButton()->click();
            }
        });
        poll.start(0);
        ASSERT_TRUE(waitForIdle());
        poll.stop();
        ASSERT_EQ(ended.size(), 1);
        expectNormalState(5.0, "aborted while writing");
        abortedWhileWriting = clicked && recorder().isAborted();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (abortedWhileWriting) {
            EXPECT_FALSE(ended.at(0).at(0).toBool());
            EXPECT_EQ(file.readAll(), "an older file");
        } else {
            EXPECT_TRUE(ended.at(0).at(0).toBool());
            EXPECT_EQ(probe(path).frames, 72);
        }
        EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    EXPECT_TRUE(abortedWhileWriting) << "Stop never came before the movie was complete";
}

TEST_F(MovieRecordingTest, AFolderThatVanishedOrBecameAFileIsReported)
{
    launchWithFolder();
    for (const bool fileInPlace : { false, true }) {
        SCOPED_TRACE(fileInPlace);
        const QString folder = m_folder + (fileInPlace ? "/becomes-a-file" : "/vanishes");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/clip.m4v";
        QSignalSpy ended(&recorder(), &MovieRecorder::recordingEnded);
        create(0, false, [&](QFileDialog& panel) { choose(panel, path); });
        ASSERT_EQ(recorder().phase(), MovieRecorder::Phase::Pausing);
        // Gone during the sheet's pause, before anything is written.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        if (fileInPlace) {
            QFile blocker(folder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(waitForIdle());
        ASSERT_EQ(ended.count(), 1);
        EXPECT_FALSE(ended.at(0).at(0).toBool());
        EXPECT_FALSE(QFileInfo::exists(path));
        expectFailureMessage(path);
        expectNormalState(5.0, "failed");
    }
}

TEST_F(MovieRecordingTest, AFolderThatVanishesWhileCapturingIsReportedAtTheEnd)
{
    launchWithFolder();
    const QString folder = m_folder + "/vanishes-later";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/clip.m4v";
    QSignalSpy ended(&recorder(), &MovieRecorder::recordingEnded);
    create(0, false, [&](QFileDialog& panel) { choose(panel, path); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder().countTimes() >= 10; }, 10000));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(waitForIdle());
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    EXPECT_FALSE(QFileInfo::exists(folder));
    expectFailureMessage(path);
    expectNormalState(5.0, "failed at the end");
}

} // namespace
