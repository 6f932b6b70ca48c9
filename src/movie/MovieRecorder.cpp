/*
 * Runs one recording at a time as a sequence of phases driven by timers on the thread of its event
 * loop. chooseFileAndRecord() gets a path and opens the sheet, startRecording() opens the encoder
 * and hands a copied source to the renderer, and writeMovie() marks the end of the capture time.
 * From the capture start on, poll() watches both workers, refreshes the sheet, asks the encoder to
 * finish and detects failures and stalls. Success, failure and abort all pass through
 * closeProgress(), which returns the phase to Idle before recordingEnded is emitted. The phase is
 * what lets late timer ticks and clicks be ignored.
 */
#include "movie/MovieRecorder.h"

#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "media/LeftoverFiles.h"
#include "movie/MovieProgress.h"
#include "movie/MovieSavePanel.h"
#include "picture/StageSnapshot.h"
#include "prefs/UserFolders.h"
#include "stage/StageView.h"
#include "state/AppState.h"
#include "state/MenuStatus.h"
#include "state/StageSizeModel.h"
#include "ui/Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtDebug>

#include <algorithm>
#include <cmath>

std::int64_t MovieSettings::frameCount() const
{
    return static_cast<std::int64_t>(lengthSeconds * static_cast<double>(framesPerSecond));
}

MovieRecorder::MovieRecorder(AppState& state, QWidget& window, const StageSizeModel& stageSize,
    FireworksController& firecontroller, SettingsPanel& settingsWindow, MenuStatus& menus)
    : m_state(state)
    , m_window(window)
    , m_stageSize(stageSize)
    , m_firecontroller(firecontroller)
    , m_settingsWindow(settingsWindow)
    , m_menus(menus)
    , m_progress(std::make_unique<MovieProgress>())
    , m_encoder(std::make_unique<MovieEncoderThread>())
{
    // The start and write timers fire once per recording, while the ramp and poll timers repeat
    // until stopped.
    for (QTimer* timer : { &m_startTimer, &m_writeTimer }) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    m_rampTimer.setTimerType(Qt::PreciseTimer);
    m_pollTimer.setInterval(kPollMs);
    connect(&m_startTimer, &QTimer::timeout, this, [this] { startRecording(m_path); });
    connect(&m_rampTimer, &QTimer::timeout, this, &MovieRecorder::increaseRocketBirth);
    connect(&m_writeTimer, &QTimer::timeout, this, &MovieRecorder::writeMovie);
    connect(&m_pollTimer, &QTimer::timeout, this, &MovieRecorder::poll);
    connect(m_progress.get(), &MovieProgress::abortClicked, this, &MovieRecorder::abortClicked);
}

// The renderer is stopped before the encoder is aborted because it holds a reference to the
// encoder and feeds it frames.
MovieRecorder::~MovieRecorder()
{
    // An unfinished movie leaves no file behind.
    stopRenderer();
    m_encoder->abort();
}

std::int64_t MovieRecorder::countTimes() const
{
    // The live count while a renderer exists, otherwise the count saved when it was stopped, so
    // the figure survives the end of a recording.
    return m_renderer ? m_renderer->framesRendered() : m_framesDone;
}

const RecordingSource* MovieRecorder::recordingSource() const
{
    return m_renderer ? &m_renderer->source() : nullptr;
}

void MovieRecorder::stopRenderer()
{
    if (m_renderer) {
        // The count has to be read before the renderer is destroyed, as countTimes() falls back on
        // it from then on.
        m_framesDone = m_renderer->framesRendered();
        m_renderer.reset();
    }
}

double MovieRecorder::fadeinCurrent() const
{
    return m_ramp ? m_ramp->current() : FadeInRamp::kStartRate;
}

void MovieRecorder::removeLeftovers() const
{
    // Where the save panel proposes movies (the export folder, else Videos), and the preferred
    // export folder.
    QStringList folders { UserFolders::movieStart(m_exportFolder ? m_exportFolder() : QString()),
        UserFolders::defaultFor(UserFolders::Kind::Movies),
        UserFolders::orStored(
            m_state.text(Preference::ExportFolder), UserFolders::Kind::Pictures) };
    // The three lookups can give the same folder, which then needs to be searched once.
    folders.removeDuplicates();
    for (const QString& folder : folders) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            ::removeLeftovers(folder, LeftoverKind::MoviePart);
        }
    }
}

void MovieRecorder::resetProgress()
{
    stopRenderer();
    m_framesDone = 0;
    m_countFrames = 0;
    QProgressBar* bar = m_progress->progressBar();
    bar->setRange(0, 100);
    // The text and bar are set on the next turn of the event loop, after the caller has returned.
    QTimer::singleShot(0, this, [this] { m_progress->showPercent(0.0); });
}

void MovieRecorder::restoreDisplay()
{
    // A fade-in may have been cut short at a partial rate, so the full launch rate is put back
    // explicitly.
    m_firecontroller.setLaunchBirth(m_birthRate);
    m_firecontroller.setControls(true);
    m_settingsWindow.loadPositionsButton()->setEnabled(true);
    m_settingsWindow.savePositionsButton()->setEnabled(true);
}

void MovieRecorder::chooseFileAndRecord(const MovieSettings& settings)
{
    m_settings = settings;
    // Set before the panel's own event loop runs, so that abortClicked() does nothing while the
    // file is being chosen.
    m_phase = Phase::ChoosingFile;

    MovieSavePanel panel(&m_window);
    panel.setMessage(Strings::text("saveMovieMessage"));
    panel.setWindowTitle(Strings::text("Saving a movie file..."));
    // Calling an unset std::function throws, so an empty string stands in until setExportFolder()
    // has been used.
    panel.setDirectory(UserFolders::movieStart(m_exportFolder ? m_exportFolder() : QString()));
    panel.selectFile(QLatin1String(MovieSavePanel::kProposedName));
    if (!panel.runModal()) {
        // As the movie dialog's Close would have left it.
        m_phase = Phase::Idle;
        restoreDisplay();
        m_menus.loadMenuStatus();
        emit recordingEnded(false, QStringLiteral("cancelled"));
        return;
    }
    m_path = panel.chosenPath();

    m_progress->openSheet(m_window);
    // Clears the flag of an earlier aborted recording, which would otherwise make startRecording()
    // return without doing anything.
    m_aborted = false;
    m_phase = Phase::Pausing;
    m_startTimer.start(kStartDelayMs);
}

void MovieRecorder::startRecording(const QString& path)
{
    // An abort during the pause leaves the phase at Idle, and a second call finds it past Pausing.
    // Neither may open a file.
    if (m_aborted || m_phase != Phase::Pausing) {
        return;
    }
    m_path = path;
    m_countFrames = m_settings.frameCount();
    m_framesDone = 0;
    m_finishRequested = false;

    // Taken before the encoder starts because the encoder needs the frame size. Everything the
    // movie shows is fixed here, and later changes on the live stage do not alter the size or
    // frame count.
    RecordingSource source = takeSource(m_settings);
    if (StageSnapshot::refused(QSizeF(source.frameSize))) {
        fail(QStringLiteral("The stage could not be captured."));
        return;
    }
    // A killed recording's temporary file in the same folder goes first.
    ::removeLeftovers(QFileInfo(path).absolutePath(), LeftoverKind::MoviePart);
    // Opening the file first, so a folder that is gone is known before anything is rendered.
    VideoWriterOptions options;
    // The sample rate is the renderer's own, so the encoder is set up for the sound it will be
    // given. Without sound the audio options keep their defaults.
    if (source.withSound) {
        options.audio.codec = AudioCodec::Aac;
        options.audio.sampleRate = RecordingRenderer::kSoundRate;
    }
    const EncodeResult opened
        = m_encoder->start(path, source.frameSize, m_settings.framesPerSecond, options);
    if (!opened.ok) {
        fail(opened.reason);
        return;
    }

    // This ramp drives the live display only. The movie's own rate changes were already worked out
    // in takeSource().
    if (m_settings.fadein) {
        m_ramp.emplace(m_birthRate, m_settings.fadeinSeconds);
        m_rampTimer.start(static_cast<int>(FadeInRamp::kStepSeconds * 1000.0));
    } else {
        m_ramp.reset();
    }

    m_phase = Phase::Capturing;
    m_clock.start();
    // The source is moved into the renderer, so the local one must not be read after this.
    // recordingSource() gives access to it from here on.
    m_renderer = std::make_unique<RecordingRenderer>(std::move(source), *m_encoder);
    m_renderer->start();
    m_lastActivity = 0;
    // The activity count and its clock start fresh, so nothing is carried over from an earlier
    // movie.
    m_sinceProgress.start();
    updateProgress();
    m_pollTimer.start();
    // A 10 s movie enters the writing phase after 11000 ms, however many frames have been rendered
    // by then.
    const double writeAfterMs = (m_settings.lengthSeconds + kWriteDelaySeconds) * 1000.0;
    m_writeTimer.start(static_cast<int>(writeAfterMs));
}

RecordingSource MovieRecorder::takeSource(const MovieSettings& settings) const
{
    RecordingSource source { m_firecontroller.simulation() };
    const QSizeF stage = m_stageSize.points();
    // Whole pixels as a crop of the stage would have them.
    source.frameSize = QSize(static_cast<int>(std::lround(stage.width())),
        static_cast<int>(std::lround(stage.height())));
    if (StageSnapshot::refused(stage)) {
        // A refused stage gives an invalid size, which also skips the backdrop below.
        // startRecording() checks the size and fails before a file is opened.
        source.frameSize = QSize();
    }
    const StageView* view = m_firecontroller.fireworksView();
    source.pixelRatio = view != nullptr ? view->devicePixelRatioF() : 1.0;
    if (view != nullptr) {
        source.highlights = view->highlights();
        if (!view->backdropPicture().isNull() && source.frameSize.isValid()) {
            // A ratio of zero or less would give an empty backdrop, so it counts as 1.
            const double ratio = source.pixelRatio > 0.0 ? source.pixelRatio : 1.0;
            // The backdrop is made in device pixels: a 640 × 360 frame at ratio 2 gives 1280 ×
            // 720. Each side is at least one pixel.
            const QSize pixels(
                std::max(1, static_cast<int>(std::lround(source.frameSize.width() * ratio))),
                std::max(1, static_cast<int>(std::lround(source.frameSize.height() * ratio))));
            source.backdrop = backdropFrame(
                view->backdropPicture(), pixels, view->backdropFit(), view->backdropDim(), ratio);
        }
    }
    const QColor background = m_firecontroller.rootLayerBackground();
    const double alpha = background.alphaF();
    // The colour is multiplied by its alpha and stored as opaque, which is the same as laying it
    // over black: full red at alpha 0.5 becomes 0.5, 0, 0, 1.
    source.background = { static_cast<float>(background.redF() * alpha),
        static_cast<float>(background.greenF() * alpha),
        static_cast<float>(background.blueF() * alpha), 1.0F };
    source.framesPerSecond = settings.framesPerSecond;
    source.frameCount = settings.frameCount();
    source.withSound = settings.withSound;
    source.soundDistanceMetres = settings.soundDistanceMetres;
    if (settings.fadein) {
        // The live display's ramp, each step at its exact time on the movie's clock.
        FadeInRamp ramp(m_birthRate, settings.fadeinSeconds);
        // Starts at step 1, since the first change comes one step after the start. Multiplying the
        // step number avoids the rounding error that repeated adding would build up. The list ends
        // when the ramp is used up or a change would fall after the movie's end.
        for (int step = 1;; ++step) {
            const double seconds = FadeInRamp::kStepSeconds * step;
            const std::optional<double> rate = ramp.next();
            if (!rate.has_value() || seconds > settings.lengthSeconds) {
                break;
            }
            source.rateChanges.push_back({ seconds, FireworksController::launchBirthValue(*rate) });
        }
    }
    return source;
}

void MovieRecorder::increaseRocketBirth()
{
    if (!m_ramp) {
        m_rampTimer.stop();
        return;
    }
    if (const std::optional<double> rate = m_ramp->next(); rate.has_value()) {
        m_firecontroller.setLaunchBirth(*rate);
    } else {
        // The finished ramp is kept, so fadeinCurrent() can still report its rate.
        m_rampTimer.stop();
    }
}

void MovieRecorder::writeMovie()
{
    if (m_aborted || m_phase != Phase::Capturing) {
        return;
    }
    // poll() asks the encoder to finish only in this phase, so it is set before the call below.
    // Restarting the clock gives the writing phase its full stall limit.
    m_phase = Phase::Writing;
    m_sinceProgress.restart();
    poll();
}

void MovieRecorder::poll()
{
    if (m_phase != Phase::Capturing && m_phase != Phase::Writing) {
        m_pollTimer.stop();
        return;
    }
    updateProgress();
    // Checked before the encoder so that the user is told about the memory and not about a later
    // effect of it.
    if (m_renderer && m_renderer->outOfMemory()) {
        fail(QStringLiteral("There was not enough memory for a frame."));
        return;
    }
    // Either worker can be the first to notice that encoding has stopped. checkEncoder() takes the
    // reason from the encoder's result and returns if there is none yet, leaving it to the next
    // poll.
    if (m_encoder->hasEnded() || (m_renderer && m_renderer->encoderStopped())) {
        checkEncoder();
        return;
    }
    if (m_phase != Phase::Writing) {
        return;
    }
    // The file is finished once the capture time is over and every frame is with the encoder.
    if (!m_finishRequested && m_renderer && m_renderer->isComplete()) {
        m_finishRequested = true;
        m_encoder->finish();
    }
    // Rendered and encoded frames are added up, so progress on either side restarts the stall
    // clock. A slow encoder is not given up on while it still completes frames.
    const std::int64_t activity = countTimes() + m_encoder->framesEncoded();
    if (activity != m_lastActivity) {
        m_lastActivity = activity;
        m_sinceProgress.restart();
    } else if (m_sinceProgress.elapsed() > kStallLimitMs) {
        fail(QStringLiteral("The encoder stopped making progress."));
    }
}

void MovieRecorder::checkEncoder()
{
    const std::optional<EncodeResult> result = m_encoder->result();
    if (!result.has_value()) {
        return;
    }
    // A failure ends the recording in any phase that polls, while success is accepted only once
    // writing has begun.
    if (!result->ok) {
        fail(result->reason);
        return;
    }
    if (m_phase != Phase::Writing) {
        return;
    }
    qInfo().noquote() << "finished writing" << m_path << "-" << countTimes() << "of"
                      << m_countFrames << "frames";
    // Closing first means that receivers of the signal find the recorder idle and the display
    // restored.
    closeProgress();
    emit recordingEnded(true, {});
}

void MovieRecorder::updateProgress()
{
    const std::int64_t done = countTimes();
    m_progress->showPercent(MovieProgress::percentOf(done, m_countFrames));
    // What is left: the capture time still to run, or the frames still to render at the pace
    // so far when that takes longer.
    const double elapsed = static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
    double left = std::max(0.0, m_settings.lengthSeconds + kWriteDelaySeconds - elapsed);
    // Before the first frame there is no pace to measure, and after the last one nothing is left
    // to render. With 48 of 240 frames done after 4 s of a 10 s movie, the clock leaves 7 s but
    // the 192 other frames need 16 s, so 16 is shown.
    if (done > 0 && done < m_countFrames) {
        const double perFrame = elapsed / static_cast<double>(done);
        left = std::max(left, perFrame * static_cast<double>(m_countFrames - done));
    }
    m_progress->showFrames(done, m_countFrames, left);
}

void MovieRecorder::abortClicked()
{
    // During the pause there is no renderer yet, but the sheet is open, so an abort is accepted
    // from then on.
    if (m_phase == Phase::Idle || m_phase == Phase::ChoosingFile) {
        return;
    }
    m_encoder->abort();
    // The result is read after abort(), so a movie that was completed just before the click is
    // still recognised and reported as a success.
    if (const std::optional<EncodeResult> result = m_encoder->result();
        m_phase == Phase::Writing && result.has_value() && result->ok) {
        // The movie was complete a moment before Stop: it stays, as written.
        checkEncoder();
        return;
    }
    m_aborted = true;
    qInfo().noquote() << "Movie aborted; nothing written to" << m_path;
    closeProgress();
    emit recordingEnded(false, QStringLiteral("aborted"));
}

void MovieRecorder::fail(const QString& reason)
{
    // The encoder is told to give up before the sheet closes and the message appears, so no more
    // is written while the user reads it.
    m_encoder->abort();
    qWarning().noquote() << "Movie not written to" << m_path << "-" << reason;
    const QString path = m_path;
    // This loads the menu status, and showFailure() then saves it again for the message. The other
    // way round, the menus would be restored while the message is still open.
    closeProgress();
    showFailure(path, reason);
    emit recordingEnded(false, reason);
}

void MovieRecorder::showFailure(const QString& path, const QString& reason)
{
    auto* box = new QMessageBox(QMessageBox::Warning, Strings::text("movieNotWrittenTitle"),
        Strings::text("movieNotWrittenText").arg(QFileInfo(path).fileName()), QMessageBox::Ok,
        &m_window);
    box->setObjectName(QStringLiteral("movieFailureMessage"));
    QString sentence = reason.trimmed();
    // The reason is placed in running text, so "disk full" becomes "disk full." and one that
    // already ends in a full stop stays as it is.
    if (!sentence.endsWith(QLatin1Char('.'))) {
        sentence += QLatin1Char('.');
    }
    box->setInformativeText(Strings::text("movieNotWrittenDetail")
                                .arg(sentence, QDir::toNativeSeparators(QFileInfo(path).path())));
    // The box deletes itself when closed, and the guarded m_message then turns null.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    m_menus.saveMenuStatus();
    connect(box, &QMessageBox::finished, this, [this] { m_menus.loadMenuStatus(); });
    m_message = box;
    // Returns at once, so recordingEnded is emitted while the message is still on screen.
    box->open();
}

void MovieRecorder::closeProgress()
{
    m_startTimer.stop();
    m_writeTimer.stop();
    m_pollTimer.stop();
    // The frame count is kept for display, but recordingSource() is null from here on.
    stopRenderer();
    m_progress->closeSheet();
    m_menus.loadMenuStatus();
    restoreDisplay();
    // Stopped before control returns to the event loop, so no later tick can lower the full rate
    // that restoreDisplay() has just set.
    m_rampTimer.stop();
    m_phase = Phase::Idle;
}
