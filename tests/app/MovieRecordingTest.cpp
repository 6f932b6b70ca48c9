#include "MovieFixture.h"

#include "emitter/SettingsPanel.h"
#include "movie/MovieProgress.h"
#include "picture/StageSnapshot.h"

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

#include <string>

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
        EXPECT_TRUE(m_app->settingsWindow()->loadButton6()->isEnabled()) << what;
        EXPECT_TRUE(m_app->settingsWindow()->saveButton6()->isEnabled()) << what;
        EXPECT_TRUE(menuItem("fileExport2")->isEnabled()) << what;
        EXPECT_TRUE(menuItem("fileOpen")->isEnabled()) << what;
        EXPECT_EQ(launchRate(), rateOf(birthRate)) << what;
        EXPECT_EQ(recorder().progress().windowSheet5(), nullptr) << what;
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
        QDialog* sheet = recorder().progress().windowSheet5();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), m_app->window());
        EXPECT_EQ(recorder().progress().label5()->text(), qtTrId("controlMakemovie5Label5"));
        EXPECT_EQ(recorder().progress().perLabel5()->text(), "0.0%");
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
        EXPECT_EQ(recorder().stageFrame().size(), QSize(640, 480));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return recorder().phase() == MovieRecorder::Phase::Writing; }, 10000));
        // Writing starts one second after the planned length, after the 0.5 s pause.
        EXPECT_GE(clock.elapsed(), 4400);
        EXPECT_EQ(recorder().progress().perLabel5()->text(), "100.0%");
        EXPECT_EQ(recorder().progress().progressIndicator5()->value(), 100);
        if (run == 1) {
            // The ramp reached the full rate and went no further.
            EXPECT_EQ(launchRate(), rateOf(20.0));
            EXPECT_GT(recorder().fadeinCurrent(), 20.0);
        }
        ASSERT_TRUE(waitForIdle());
        ASSERT_EQ(ended.count(), 1);
        EXPECT_TRUE(ended.at(0).at(0).toBool()) << ended.at(0).at(1).toString().toStdString();
        expectNormalState(20.0, "after the movie");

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
    whileOpen([](MovieDialog& d) { d.closeButton4()->click(); });
}

TEST_F(MovieRecordingTest, AbortDuringCaptureLeavesNoFile)
{
    launchWithFolder();
    create(0, false, [&](QFileDialog& panel) { choose(panel, moviePath()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder().countTimes() >= 20; }, 10000));
    EXPECT_EQ(recorder().phase(), MovieRecorder::Phase::Capturing);
    recorder().progress().abortButton5()->click();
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
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    create(0, false, [&](QFileDialog& panel) {
        QTimer::singleShot(100, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
                    box->button(QMessageBox::Yes)->click();
                }
            }
        });
        choose(panel, path);
    });
    ASSERT_EQ(recorder().phase(), MovieRecorder::Phase::Pausing);
    // Abort the moment the writing step has begun.
    bool abortedWhileWriting = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (recorder().phase() == MovieRecorder::Phase::Writing) {
            abortedWhileWriting = true;
            recorder().progress().abortButton5()->click();
        }
    });
    poll.start(1);
    ASSERT_TRUE(waitForIdle());
    poll.stop();
    ASSERT_TRUE(abortedWhileWriting);
    expectNormalState(5.0, "aborted while writing");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "an older file");
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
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
