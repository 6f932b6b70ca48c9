#include "sound/LiveSound.h"

#include "sound/FireworksSynth.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace starbloom::sound {

namespace {

// One clock for the display's steps and the sink's pulls, across threads.
QElapsedTimer& sharedClock()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock;
}

// Loudness follows the cube of the slider, roughly as ears hear it.
float volumeOf(int percent)
{
    const double v = std::clamp(percent, 0, 100) / 100.0;
    return static_cast<float>(v * v * v);
}

double clockSeconds()
{
    return static_cast<double>(sharedClock().nsecsElapsed()) * 1e-9;
}

} // namespace

// The sink and what it reads from, on the sound thread. The display's events wait in a queue
// under a mutex that readData() holds only to take them.
class LiveSoundOutput : public QObject {
public:
    struct Step {
        std::vector<particles::SimulationEvent> events;
        double simStart = 0.0;
        double simSpan = 0.0;
        double wallStart = 0.0;
        double wallSpan = 0.0;
    };

    LiveSoundOutput(const SoundSpace& space, float volume)
        : m_space(space)
        , m_volume(volume)
        , m_feed(this) // children, so they move to the sound thread with their owner
        , m_drain(this)
    {
    }

    // On the sound thread. Empty on success, else why not.
    QString open()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            return QStringLiteral("no sound output device (is a sound server running?)");
        }
        QAudioFormat format;
        format.setSampleRate(LiveSound::kSampleRate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(format)) {
            format.setSampleFormat(QAudioFormat::Int16);
            if (!device.isFormatSupported(format)) {
                return QStringLiteral("the sound device takes no 48 kHz stereo");
            }
        }
        m_float = format.sampleFormat() == QAudioFormat::Float;
        FireworksSynth::Settings settings;
        settings.sampleRate = LiveSound::kSampleRate;
        settings.space = m_space;
        settings.gain = FireworksSynth::kStartingGain;
        m_synth.emplace(settings);
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->setBufferSize(static_cast<qsizetype>(
            LiveSound::kBufferSeconds * LiveSound::kSampleRate * format.bytesPerFrame()));
        QObject::connect(m_sink.get(), &QAudioSink::stateChanged, m_sink.get(), [this] {
            const QAudio::Error error = m_sink ? m_sink->error() : QAudio::NoError;
            if (error == QAudio::OpenError || error == QAudio::FatalError) {
                m_lost = true;
            }
        });
        m_io = m_sink->start();
        if (m_io == nullptr || m_sink->error() != QAudio::NoError) {
            m_sink.reset();
            return QStringLiteral("the sound device could not be opened");
        }
        // Fills what the sink has room for, a few times per buffer length.
        m_feed.setTimerType(Qt::PreciseTimer);
        m_feed.setInterval(static_cast<int>(LiveSound::kBufferSeconds * 1000 / 4));
        QObject::connect(&m_feed, &QTimer::timeout, this, [this] { feed(); });
        m_feed.start();
        feed();
        return {};
    }

    // Ends playing on a short ramp that is let play out (cutting the sink off mid-sound
    // clicks), then stops the sink and calls `done`, all on this thread: whoever switched the
    // sound off never waits for it.
    void finish(std::function<void()> done)
    {
        m_feed.stop();
        m_done = std::move(done);
        if (!m_sink || m_io == nullptr || !m_synth || m_lost.load()) {
            close();
            return;
        }
        const int frameBytes = m_float ? 8 : 4;
        const auto ramp = static_cast<qint64>(kRampSeconds * LiveSound::kSampleRate);
        m_bytes.resize(static_cast<std::size_t>(ramp * frameBytes));
        readData(m_bytes.data(), ramp * frameBytes, true);
        m_io->write(m_bytes.data(), static_cast<qint64>(m_bytes.size()));
        m_draining.start();
        m_drain.setInterval(5);
        QObject::connect(&m_drain, &QTimer::timeout, this, [this] {
            if (m_sink->bytesFree() >= m_sink->bufferSize() || m_draining.elapsed() >= kDrainMs) {
                close();
            }
        });
        m_drain.start();
    }

    bool lost() const { return m_lost.load(); }
    void setVolume(float linear) { m_volume = linear; }

    void push(Step step)
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(step));
    }

private:
    void close()
    {
        m_drain.stop();
        if (m_sink) {
            m_sink->stop();
            m_sink.reset();
        }
        m_io = nullptr;
        if (m_done) {
            std::exchange(m_done, {})();
        }
    }

    // Makes as much sound as the sink takes now and hands it over.
    void feed()
    {
        if (!m_synth || !m_sink || m_io == nullptr) {
            return;
        }
        const qsizetype room = m_sink->bytesFree();
        if (room <= 0) {
            return;
        }
        m_bytes.resize(static_cast<std::size_t>(room));
        const qint64 made = readData(m_bytes.data(), room);
        if (made > 0) {
            m_io->write(m_bytes.data(), made);
        }
    }

    static constexpr double kRampSeconds = 0.02;
    static constexpr qint64 kDrainMs = 150;

    // `fadeOut`: the block ramps down to silence.
    qint64 readData(char* data, qint64 maxSize, bool fadeOut = false)
    {
        const int frameBytes = m_float ? 8 : 4;
        const auto frames = static_cast<std::size_t>(maxSize / frameBytes);
        if (frames == 0) {
            return 0;
        }
        if (!m_origin) {
            // Sample 0 is made now; what the display did from now on sounds on this clock.
            m_origin = clockSeconds();
        }
        std::vector<Step> steps;
        {
            const std::lock_guard lock(m_mutex);
            steps.swap(m_waiting);
        }
        for (const Step& s : steps) {
            m_synth->addStep(s.events, s.simStart, s.simSpan, s.wallStart - *m_origin, s.wallSpan);
        }
        m_block.resize(frames * 2);
        m_synth->render(m_block.data(), frames);
        // After the limiter: the volume never changes what the limiter does.
        const float volume = m_volume.load();
        for (float& x : m_block) {
            x *= volume;
        }
        if (fadeOut) {
            for (std::size_t i = 0; i < frames; ++i) {
                const float left = static_cast<float>(frames - 1 - i) / static_cast<float>(frames);
                m_block[2 * i] *= left;
                m_block[2 * i + 1] *= left;
            }
        }
        if (m_float) {
            std::memcpy(data, m_block.data(), frames * 8);
        } else {
            auto* out = reinterpret_cast<std::int16_t*>(data);
            for (std::size_t i = 0; i < frames * 2; ++i) {
                out[i] = static_cast<std::int16_t>(
                    std::lrint(std::clamp(m_block[i], -1.0f, 1.0f) * 32767.0f));
            }
        }
        return static_cast<qint64>(frames) * frameBytes;
    }

    SoundSpace m_space;
    std::atomic<float> m_volume { 1.0f };
    bool m_float = true;
    std::atomic<bool> m_lost { false };
    std::optional<FireworksSynth> m_synth;
    std::optional<double> m_origin;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_io = nullptr; // the sink's, while it plays
    QTimer m_feed;
    QTimer m_drain;
    QElapsedTimer m_draining;
    std::function<void()> m_done;
    std::vector<char> m_bytes;
    std::mutex m_mutex;
    std::vector<Step> m_waiting;
    std::vector<float> m_block;
};

LiveSound::LiveSound(QObject* parent)
    : QObject(parent)
{
    sharedClock();
    // A server that goes away is noticed on the sound thread; it is told from here.
    m_watch.setInterval(250);
    connect(&m_watch, &QTimer::timeout, this, [this] {
        if (m_output != nullptr && m_output->lost()) {
            stop();
            emit failed(QStringLiteral("the sound server went away"));
        }
    });
}

LiveSound::~LiveSound()
{
    stop();
    // The last fade is let finish: its thread cannot outlive this object.
    for (const auto& thread : m_fading) {
        thread->wait();
    }
}

double LiveSound::nowSeconds() const
{
    return clockSeconds();
}

bool LiveSound::start(QString* why)
{
    stop();
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("live sound"));
    m_output = new LiveSoundOutput(m_space, volumeOf(m_volumePercent));
    m_output->moveToThread(m_thread.get());
    m_thread->start();
    QString reason;
    QMetaObject::invokeMethod(
        m_output, [this, &reason] { reason = m_output->open(); }, Qt::BlockingQueuedConnection);
    if (!reason.isEmpty()) {
        stop();
        if (why != nullptr) {
            *why = reason;
        }
        return false;
    }
    m_watch.start();
    return true;
}

void LiveSound::stop()
{
    m_watch.stop();
    if (!m_thread) {
        return;
    }
    // The sound thread fades out, stops its sink and ends itself; here nothing waits for it.
    QThread* thread = m_thread.get();
    LiveSoundOutput* output = std::exchange(m_output, nullptr);
    m_fading.push_back(std::move(m_thread));
    // Queued to this thread: the fade counts as running until this thread has heard it ended.
    connect(thread, &QThread::finished, this, [this, thread] {
        const auto it = std::find_if(m_fading.begin(), m_fading.end(),
            [thread](const auto& fading) { return fading.get() == thread; });
        if (it != m_fading.end()) {
            (*it)->wait();
            m_fading.erase(it);
        }
    });
    if (output == nullptr) {
        thread->quit();
        return;
    }
    QMetaObject::invokeMethod(output, [output, thread] {
        output->finish([output, thread] {
            output->deleteLater(); // goes with the thread's end
            thread->quit();
        });
    });
}

bool LiveSound::isFadingOut() const
{
    return !m_fading.empty();
}

bool LiveSound::isPlaying() const
{
    return m_output != nullptr;
}

void LiveSound::setVolumePercent(int percent)
{
    m_volumePercent = std::clamp(percent, 0, 100);
    if (m_output != nullptr) {
        m_output->setVolume(volumeOf(m_volumePercent));
    }
}

void LiveSound::setSpace(const SoundSpace& space)
{
    m_space = space;
}

void LiveSound::addStep(const std::vector<particles::SimulationEvent>& events, double simStart,
    double simSpan, double wallEnd, double wallSpan)
{
    if (m_output == nullptr) {
        return;
    }
    m_output->push({ events, simStart, simSpan, wallEnd - wallSpan, wallSpan });
}

} // namespace starbloom::sound
