#pragma once

#include "media/MovieEncoderThread.h"
#include "movie/FadeInRamp.h"
#include "movie/FrameSlots.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

class AppState;
class FireworksController;
class MainWindow;
class MenuStatus;
class MovieProgress;

class SettingsPanel;

// What the movie dialog chose when Create was pressed.
struct MovieSettings {
    int framesPerSecond = 24;
    double lengthSeconds = 10.0;
    bool fadein = false;
    double fadeinSeconds = 2.0;

    // length × rate, truncated (10.0 s at 24 gives 240; 3.5 s at 25 gives 87).
    std::int64_t frameCount() const;
};

// Records the running display into a movie file: asks for the file, shows the progress sheet,
// captures a stage snapshot for every frame slot (frame k due at k / rate seconds) and streams
// it to the encoder thread while the display keeps running, ramps the launch rate up for a
// fade-in, and finishes the file one second after the planned length. Abort, and any failure
// to write, leave no file; a failure is shown to the user. Closing puts the display, the
// settings panel buttons and the menus back as they were before the movie dialog opened.
class MovieRecorder : public QObject {
    Q_OBJECT

public:
    enum class Phase { Idle, ChoosingFile, Pausing, Capturing, Writing };

    // The sheet shows this long before capture starts.
    static constexpr int kStartDelayMs = 500;
    // Writing starts this long after the planned length.
    static constexpr double kWriteDelaySeconds = 1.0;
    // A writing step whose encoder makes no progress for this long gives up.
    static constexpr int kStallLimitMs = 20000;

    MovieRecorder(AppState& state, MainWindow& window, FireworksController& firecontroller,
        SettingsPanel& settingsWindow, MenuStatus& menus);
    ~MovieRecorder() override;

    MovieProgress& progress() const { return *m_progress; }

    // The full launch rate, taken by the movie dialog when it opens.
    double birthRate() const { return m_birthRate; }
    void setBirthRate(double rate) { m_birthRate = rate; }

    // The movie dialog opened: no frame counted, the progress display at 0.0%.
    void resetProgress();

    // After Create: the save panel, then the sheet and, 0.5 s later, the capture.
    void exportMovie1(const MovieSettings& settings);
    // Starts capturing into `path`.
    void exportMovie2(const QString& path);
    // One tick of the frame timer.
    void createFrames();
    // One tick of the fade-in ramp.
    void increaseRocketBirth();
    // The capture time is over: the remaining slots, then the file.
    void writeMovie();
    void abort5Clicked();
    // Closes the sheet and puts the application back into its normal state.
    void closeProgress();

    Phase phase() const { return m_phase; }
    bool isAborted() const { return m_aborted; }
    std::int64_t countFrames() const { return m_countFrames; }
    // Frame slots filled so far (captured or repeated).
    std::int64_t countTimes() const;
    std::int64_t repeatedFrames() const;
    double fadeinCurrent() const;
    QString moviePath() const { return m_path; }
    // The failure message on screen, if any.
    QMessageBox* failureMessage() const { return m_message; }

    // The stage as a movie frame: the snapshot of the main window with the crop size read from
    // the stage size fields now.
    QImage stageFrame() const;

signals:
    // The recording ended: `ok` with the file in place, or not (aborted, cancelled or
    // failed, with the reason; no file).
    void recordingEnded(bool ok, const QString& reason);

private:
    enum class Delivery { Done, Waiting, Stopped };

    void restoreDisplay();
    Delivery deliver(const FrameSlots::Plan& plan);
    void scheduleNextFrame();
    void drainAndFinish();
    void checkEncoder();
    void fail(const QString& reason);
    void showFailure(const QString& path, const QString& reason);
    void updateProgress();

    AppState& m_state;
    MainWindow& m_window;
    FireworksController& m_firecontroller;
    SettingsPanel& m_settingsWindow;
    MenuStatus& m_menus;
    std::unique_ptr<MovieProgress> m_progress;
    std::unique_ptr<MovieEncoderThread> m_encoder;

    Phase m_phase = Phase::Idle;
    MovieSettings m_settings;
    QString m_path;
    double m_birthRate = 5.0;
    bool m_aborted = false;
    std::int64_t m_countFrames = 0;
    std::optional<FrameSlots> m_slots;
    std::optional<FadeInRamp> m_ramp;
    QImage m_lastFrame;
    QElapsedTimer m_clock;
    QTimer m_startTimer;
    QTimer m_frameTimer;
    QTimer m_rampTimer;
    QTimer m_writeTimer;
    QTimer m_drainTimer;
    bool m_finishRequested = false;
    std::int64_t m_lastEncoded = 0;
    QElapsedTimer m_sinceProgress;
    QPointer<QMessageBox> m_message;
};
