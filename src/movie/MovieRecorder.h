#pragma once

#include "media/MovieEncoderThread.h"
#include "movie/FadeInRamp.h"
#include "movie/RecordingRenderer.h"
#include "movie/RecordingSource.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class FireworksController;
class MenuStatus;
class MovieProgress;
class QWidget;
class SettingsPanel;
class StageSizeModel;

// What the movie dialog chose when Create was pressed.
struct MovieSettings {
    int framesPerSecond = 24;
    double lengthSeconds = 10.0;
    bool fadein = false;
    double fadeinSeconds = 2.0;
    // A sound track made from the same copy of the simulation as the pictures (AAC, 48 kHz
    // stereo), heard from this far (metres; 0 plays it with the light).
    bool withSound = false;
    double soundDistanceMetres = 300.0;

    // length × rate, truncated (10.0 s at 24 gives 240; 3.5 s at 25 gives 87).
    std::int64_t frameCount() const;
};

// Records the running display into a movie file: asks for the file, shows the progress sheet,
// and at the capture start takes a copy of the live simulation with the stage's size, pixel
// ratio and background. A renderer thread draws every frame of the movie from that copy at its
// exact time (frame k at k / rate seconds, the fade-in's rate changes at theirs) straight into
// the encoder thread, so a busy screen never costs or repeats a frame; the live display goes on
// as before, with its own fade-in. The file is finished one second after the planned length,
// or as soon after as the last frame is encoded. Abort, and any failure to write, leave no
// file; a failure is shown to the user. Closing puts the display, the settings panel buttons
// and the menus back as they were before the movie dialog opened.
class MovieRecorder : public QObject {
    Q_OBJECT

public:
    enum class Phase { Idle, ChoosingFile, Pausing, Capturing, Writing };

    // The sheet shows this long before capture starts.
    static constexpr int kStartDelayMs = 500;
    // Writing starts this long after the planned length.
    static constexpr double kWriteDelaySeconds = 1.0;
    // A writing step in which no frame is rendered or encoded for this long gives up.
    static constexpr int kStallLimitMs = 20000;
    // The progress sheet and the outcome are looked at this often.
    static constexpr int kPollMs = 50;

    // `window` is the main window: the save panel, the sheet and failures are shown over it.
    MovieRecorder(AppState& state, QWidget& window, const StageSizeModel& stageSize,
        FireworksController& firecontroller, SettingsPanel& settingsWindow, MenuStatus& menus);
    ~MovieRecorder() override;

    MovieProgress& progress() const { return *m_progress; }

    // The full launch rate, taken by the movie dialog when it opens.
    double birthRate() const { return m_birthRate; }
    void setBirthRate(double rate) { m_birthRate = rate; }

    // Removes the temporary movie files that recordings of processes no longer running left in
    // the preferred export folder (launch: the Preferences are read).
    void removeLeftovers() const;

    // The movie dialog opened: no frame counted, the progress display at 0.0%.
    void resetProgress();

    // After Create: the save panel, then the sheet and, 0.5 s later, the capture.
    void chooseFileAndRecord(const MovieSettings& settings);
    // Starts capturing into `path`.
    void startRecording(const QString& path);
    // One tick of the live display's fade-in ramp.
    void increaseRocketBirth();
    // The capture time is over: the remaining frames, then the file.
    void writeMovie();
    void abortClicked();
    // Closes the sheet and puts the application back into its normal state.
    void closeProgress();

    Phase phase() const { return m_phase; }
    bool isAborted() const { return m_aborted; }
    std::int64_t countFrames() const { return m_countFrames; }
    // Frames rendered into the movie so far.
    std::int64_t countTimes() const;
    double fadeinCurrent() const;
    // What the movie being recorded is made from; null outside a capture.
    const RecordingSource* recordingSource() const;
    QString moviePath() const { return m_path; }
    // The export folder as the toolbar shows it; the save panel starts there when it exists.
    void setExportFolder(std::function<QString()> folder) { m_exportFolder = std::move(folder); }
    // The failure message on screen, if any.
    QMessageBox* failureMessage() const { return m_message; }

    // The live stage as a recording would start from it now: a copy of the simulation, the
    // stage size fields' size, the stage's pixel ratio and background, and the frame clock and
    // fade-in of `settings` (the full rate is birthRate()).
    RecordingSource takeSource(const MovieSettings& settings) const;

signals:
    // The recording ended: `ok` with the file in place, or not (aborted, cancelled or
    // failed, with the reason; no file).
    void recordingEnded(bool ok, const QString& reason);

private:
    void restoreDisplay();
    void poll();
    void checkEncoder();
    void stopRenderer();
    void fail(const QString& reason);
    void showFailure(const QString& path, const QString& reason);
    void updateProgress();

    AppState& m_state;
    QWidget& m_window;
    const StageSizeModel& m_stageSize;
    FireworksController& m_firecontroller;
    SettingsPanel& m_settingsWindow;
    MenuStatus& m_menus;
    std::unique_ptr<MovieProgress> m_progress;
    std::unique_ptr<MovieEncoderThread> m_encoder;

    Phase m_phase = Phase::Idle;
    MovieSettings m_settings;
    QString m_path;
    std::function<QString()> m_exportFolder;
    double m_birthRate = 5.0;
    bool m_aborted = false;
    std::int64_t m_countFrames = 0;
    std::int64_t m_framesDone = 0; // shown; kept when the renderer is gone
    std::unique_ptr<RecordingRenderer> m_renderer;
    std::optional<FadeInRamp> m_ramp;
    QElapsedTimer m_clock;
    QTimer m_startTimer;
    QTimer m_rampTimer;
    QTimer m_writeTimer;
    QTimer m_pollTimer;
    bool m_finishRequested = false;
    std::int64_t m_lastActivity = 0; // frames rendered + encoded at the last change
    QElapsedTimer m_sinceProgress;
    QPointer<QMessageBox> m_message;
};
