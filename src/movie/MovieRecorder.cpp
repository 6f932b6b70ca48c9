#include "movie/MovieRecorder.h"

#include "app/MainWindow.h"
#include "app/Strings.h"
#include "emitter/FireworksController.h"
#include "emitter/SettingsPanel.h"
#include "movie/MovieProgress.h"
#include "movie/MovieSavePanel.h"
#include "picture/StageSnapshot.h"
#include "prefs/DocumentsFolder.h"
#include "state/AppState.h"
#include "state/MenuStatus.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

// While the encoder's queue is full or frames are owed, the next try comes this soon.
constexpr int kRetryMs = 5;
// The writing step looks at the encoder this often.
constexpr int kDrainMs = 20;

} // namespace

std::int64_t MovieSettings::frameCount() const
{
    return static_cast<std::int64_t>(lengthSeconds * static_cast<double>(framesPerSecond));
}

MovieRecorder::MovieRecorder(AppState& state, MainWindow& window,
    FireworksController& firecontroller, SettingsPanel& settingsWindow, MenuStatus& menus)
    : m_state(state)
    , m_window(window)
    , m_firecontroller(firecontroller)
    , m_settingsWindow(settingsWindow)
    , m_menus(menus)
    , m_progress(std::make_unique<MovieProgress>())
    , m_encoder(std::make_unique<MovieEncoderThread>())
{
    for (QTimer* timer : { &m_startTimer, &m_frameTimer, &m_writeTimer }) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    m_rampTimer.setTimerType(Qt::PreciseTimer);
    m_drainTimer.setInterval(kDrainMs);
    connect(&m_startTimer, &QTimer::timeout, this, [this] { exportMovie2(m_path); });
    connect(&m_frameTimer, &QTimer::timeout, this, &MovieRecorder::createFrames);
    connect(&m_rampTimer, &QTimer::timeout, this, &MovieRecorder::increaseRocketBirth);
    connect(&m_writeTimer, &QTimer::timeout, this, &MovieRecorder::writeMovie);
    connect(&m_drainTimer, &QTimer::timeout, this, &MovieRecorder::drainAndFinish);
    connect(m_progress.get(), &MovieProgress::abort5Clicked, this, &MovieRecorder::abort5Clicked);
}

MovieRecorder::~MovieRecorder()
{
    // An unfinished movie leaves no file behind.
    m_encoder->abort();
}

std::int64_t MovieRecorder::countTimes() const
{
    return m_slots ? m_slots->filled() : 0;
}

std::int64_t MovieRecorder::repeatedFrames() const
{
    return m_slots ? m_slots->repeatedFrames() : 0;
}

double MovieRecorder::fadeinCurrent() const
{
    return m_ramp ? m_ramp->current() : FadeInRamp::kStartRate;
}

void MovieRecorder::resetProgress()
{
    m_slots.reset();
    QProgressBar* bar = m_progress->progressIndicator5();
    bar->setRange(0, 100);
    QTimer::singleShot(0, this, [this] { m_progress->showPercent(0.0); });
}

void MovieRecorder::restoreDisplay()
{
    m_firecontroller.setLaunchBirth(m_birthRate);
    m_firecontroller.setControls(true);
    m_settingsWindow.loadButton6()->setEnabled(true);
    m_settingsWindow.saveButton6()->setEnabled(true);
}

void MovieRecorder::exportMovie1(const MovieSettings& settings)
{
    m_settings = settings;
    m_phase = Phase::ChoosingFile;

    MovieSavePanel panel(&m_window);
    panel.setMessage(Strings::text("saveMovieMessage"));
    panel.setWindowTitle(Strings::text("Saving a movie file..."));
    panel.setDirectory(DocumentsFolder::dialogStart(
        DocumentsFolder::orStored(m_state.text(Preference::ExportFolder))));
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
    m_aborted = false;
    m_phase = Phase::Pausing;
    m_startTimer.start(kStartDelayMs);
}

void MovieRecorder::exportMovie2(const QString& path)
{
    if (m_aborted || m_phase != Phase::Pausing) {
        return;
    }
    m_path = path;
    m_countFrames = m_settings.frameCount();
    m_slots.emplace(m_settings.framesPerSecond, m_countFrames);
    m_finishRequested = false;

    // The first frame fixes the movie's size and opens the file, so a folder that is gone is
    // known before anything is captured.
    const QImage first = stageFrame();
    if (first.isNull()) {
        fail(QStringLiteral("The stage could not be captured."));
        return;
    }
    const EncodeResult opened = m_encoder->start(path, first.size(), m_settings.framesPerSecond);
    if (!opened.ok) {
        fail(opened.reason);
        return;
    }

    if (m_settings.fadein) {
        m_ramp.emplace(m_birthRate, m_settings.fadeinSeconds);
        m_rampTimer.start(static_cast<int>(FadeInRamp::kStepSeconds * 1000.0));
    } else {
        m_ramp.reset();
    }

    m_phase = Phase::Capturing;
    m_clock.start();
    m_lastFrame = first;
    if (m_encoder->push(first) == MovieEncoderThread::Push::Queued) {
        m_slots->captured();
    }
    updateProgress();
    scheduleNextFrame();
    const double writeAfterMs = (m_settings.lengthSeconds + kWriteDelaySeconds) * 1000.0;
    m_writeTimer.start(static_cast<int>(writeAfterMs));
}

QImage MovieRecorder::stageFrame() const
{
    const Ui::MainWindow& ui = m_window.ui();
    const QSizeF stage(StageSnapshot::lengthFromText(ui.widthFieldT1->text()),
        StageSnapshot::lengthFromText(ui.heightFieldT1->text()));
    return StageSnapshot::take(m_state.appName(), stage);
}

MovieRecorder::Delivery MovieRecorder::deliver(const FrameSlots::Plan& plan)
{
    for (std::int64_t i = 0; i < plan.repeats; ++i) {
        const MovieEncoderThread::Push pushed = m_encoder->push(m_lastFrame);
        if (pushed == MovieEncoderThread::Push::Full) {
            return Delivery::Waiting;
        }
        if (pushed == MovieEncoderThread::Push::Stopped) {
            return Delivery::Stopped;
        }
        m_slots->repeated();
    }
    if (!plan.capture) {
        return Delivery::Done;
    }
    // Capturing costs the GUI thread; a full queue could not take the frame anyway.
    if (m_encoder->queuedFrames() >= m_encoder->capacity()) {
        return Delivery::Waiting;
    }
    const QImage shot = stageFrame();
    if (shot.isNull()) {
        // This slot is filled later, by a repeat.
        return Delivery::Waiting;
    }
    const MovieEncoderThread::Push pushed = m_encoder->push(shot);
    if (pushed == MovieEncoderThread::Push::Stopped) {
        return Delivery::Stopped;
    }
    if (pushed == MovieEncoderThread::Push::Full) {
        return Delivery::Waiting;
    }
    m_lastFrame = shot;
    m_slots->captured();
    return Delivery::Done;
}

void MovieRecorder::createFrames()
{
    if (m_aborted || m_phase != Phase::Capturing || !m_slots || m_slots->complete()) {
        return;
    }
    const double elapsed = static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
    const Delivery delivered = deliver(m_slots->planAt(elapsed));
    updateProgress();
    if (delivered == Delivery::Stopped) {
        checkEncoder();
        return;
    }
    if (!m_slots->complete()) {
        scheduleNextFrame();
    }
}

void MovieRecorder::scheduleNextFrame()
{
    // The next slot's due time; an overdue slot (or a full queue) is tried again soon.
    const double dueMs = static_cast<double>(m_slots->filled()) * 1000.0
        / static_cast<double>(m_settings.framesPerSecond);
    const double nowMs = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
    const int delay = std::max(kRetryMs, static_cast<int>(std::ceil(dueMs - nowMs)));
    m_frameTimer.start(delay);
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
        m_rampTimer.stop();
    }
}

void MovieRecorder::writeMovie()
{
    if (m_aborted || m_phase != Phase::Capturing) {
        return;
    }
    m_frameTimer.stop();
    m_phase = Phase::Writing;
    m_lastEncoded = m_encoder->framesEncoded();
    m_sinceProgress.start();
    drainAndFinish();
    if (m_phase == Phase::Writing) {
        m_drainTimer.start();
    }
}

void MovieRecorder::drainAndFinish()
{
    if (m_phase != Phase::Writing) {
        m_drainTimer.stop();
        return;
    }
    if (!m_slots->complete()) {
        // Slots no capture filled repeat the last frame, so the movie keeps its length.
        if (deliver(m_slots->planRest()) == Delivery::Stopped) {
            checkEncoder();
            return;
        }
        updateProgress();
    }
    if (m_slots->complete() && !m_finishRequested) {
        m_finishRequested = true;
        m_encoder->finish();
    }
    if (const std::int64_t encoded = m_encoder->framesEncoded(); encoded != m_lastEncoded) {
        m_lastEncoded = encoded;
        m_sinceProgress.restart();
    }
    if (m_encoder->hasEnded()) {
        checkEncoder();
        return;
    }
    if (m_sinceProgress.elapsed() > kStallLimitMs) {
        fail(QStringLiteral("The encoder stopped making progress."));
    }
}

void MovieRecorder::checkEncoder()
{
    const std::optional<EncodeResult> result = m_encoder->result();
    if (!result.has_value()) {
        return;
    }
    if (!result->ok) {
        fail(result->reason);
        return;
    }
    if (m_phase != Phase::Writing) {
        return;
    }
    qInfo().noquote() << "finished writing" << m_path << "-" << m_slots->count() << "frames,"
                      << m_slots->repeatedFrames() << "repeated";
    closeProgress();
    emit recordingEnded(true, {});
}

void MovieRecorder::updateProgress()
{
    m_progress->showPercent(MovieProgress::percentOf(countTimes(), m_countFrames));
}

void MovieRecorder::abort5Clicked()
{
    if (m_phase == Phase::Idle || m_phase == Phase::ChoosingFile) {
        return;
    }
    m_encoder->abort();
    if (const std::optional<EncodeResult> result = m_encoder->result();
        m_phase == Phase::Writing && result.has_value() && result->ok) {
        // The movie was complete a moment before Stop: it stays, as written.
        checkEncoder();
        return;
    }
    m_aborted = true;
    m_lastFrame = QImage();
    qInfo().noquote() << "Movie aborted; nothing written to" << m_path;
    closeProgress();
    emit recordingEnded(false, QStringLiteral("aborted"));
}

void MovieRecorder::fail(const QString& reason)
{
    m_encoder->abort();
    qWarning().noquote() << "Movie not written to" << m_path << "-" << reason;
    const QString path = m_path;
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
    if (!sentence.endsWith(QLatin1Char('.'))) {
        sentence += QLatin1Char('.');
    }
    box->setInformativeText(Strings::text("movieNotWrittenDetail")
                                .arg(sentence, QDir::toNativeSeparators(QFileInfo(path).path())));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    m_menus.saveMenuStatus();
    connect(box, &QMessageBox::finished, this, [this] { m_menus.loadMenuStatus(); });
    m_message = box;
    box->open();
}

void MovieRecorder::closeProgress()
{
    m_startTimer.stop();
    m_frameTimer.stop();
    m_writeTimer.stop();
    m_drainTimer.stop();
    m_progress->closeSheet();
    m_menus.loadMenuStatus();
    m_lastFrame = QImage();
    restoreDisplay();
    m_rampTimer.stop();
    m_phase = Phase::Idle;
}
