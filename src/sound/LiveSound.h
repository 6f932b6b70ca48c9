#pragma once

#include "particles/SimulationEvent.h"
#include "sound/SoundSpace.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QThread;

namespace starbloom::sound {

class LiveSoundOutput;

// The display's sound as it happens, through the system's sound server (Qt Multimedia's
// QAudioSink: PulseAudio, or PipeWire's pulse server). The sound is made on a thread of its
// own, in blocks the sink pulls a few tens of milliseconds ahead; the thread that steps the
// display only hands over each step's events and never waits for audio. A sound placed at
// display time t plays at t + its flight time + the sink's latency.
//
// Without a server or device start() fails with a reason and the program runs silent; a server
// that goes away later ends playing with failed(). start() tries again each time.
class LiveSound : public QObject {
    Q_OBJECT

public:
    static constexpr int kSampleRate = 48000;
    // Sound the sink holds ahead of what is heard, seconds.
    static constexpr double kBufferSeconds = 0.06;

    explicit LiveSound(QObject* parent = nullptr);
    ~LiveSound() override;

    // false and a one-line reason when no sound can be played.
    bool start(QString* why = nullptr);
    // Returns at once; the sound fades out and its sink stops on the sound thread.
    void stop();
    bool isPlaying() const;
    // An earlier sound still fading out after stop(); start() need not wait for it.
    bool isFadingOut() const;

    // 0 .. 100 percent, heard on a loudness curve (50 % about half as loud as 100 %).
    void setVolumePercent(int percent);
    int volumePercent() const { return m_volumePercent; }
    void setSpace(const SoundSpace& space);

    // Seconds on the clock the display's steps are timed with (steady, from this object's
    // birth).
    double nowSeconds() const;
    // One display step that ended at `wallEnd` (nowSeconds()) after `wallSpan` seconds and
    // covered simulated [simStart, simStart + simSpan): its events sound at their own times.
    // A step without simulated time stops the display: see FireworksSynth::setRunning.
    void addStep(const std::vector<particles::SimulationEvent>& events, double simStart,
        double simSpan, double wallEnd, double wallSpan);

signals:
    // The sound server or device went away while playing; the reason is one line.
    void failed(const QString& reason);

private:
    std::unique_ptr<QThread> m_thread;
    LiveSoundOutput* m_output = nullptr; // lives on m_thread
    // Stopped sounds whose threads have not ended yet; the output deletes itself there.
    std::vector<std::unique_ptr<QThread>> m_fading;
    SoundSpace m_space;
    int m_volumePercent = 80;
    QTimer m_watch;
};

} // namespace starbloom::sound
