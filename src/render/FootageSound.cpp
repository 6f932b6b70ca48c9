/*
 * Makes the sound of the footage one picture frame at a time, writes it to a WAV file and lists
 * the launches and bursts heard as CSV. nextFrame(), skip() and writeWav() share one track and one
 * frame counter, so sound is made strictly forwards and each call goes on where the last one
 * stopped. The two free functions keep no state.
 */
#include "render/FootageSound.h"

#include "sound/WavFile.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace starbloom::render {

namespace {

sound::SoundTrack::Settings trackSettings(
    const Footage& footage, long long firstDisplayFrame, double distanceMetres)
{
    sound::SoundTrack::Settings settings;
    settings.synth.sampleRate = FootageSound::kSampleRate;
    settings.synth.space.stageWidthPoints = footage.scale().stageWidthPoints;
    settings.synth.space.stageHeightPoints = footage.scale().stageHeightPoints;
    settings.synth.space.distanceMetres = distanceMetres;
    // The start is rounded to a whole sound frame before it becomes seconds, so the track begins
    // on the same sample grid that nextFrame() counts on.
    settings.startSeconds = static_cast<double>(FootageSound::soundFramesBefore(
                                footage.settings().rate, firstDisplayFrame))
        / FootageSound::kSampleRate;
    return settings;
}

} // namespace

FootageSound::FootageSound(
    const Footage& footage, long long firstDisplayFrame, double distanceMetres)
    : m_track(footage.simulation(), trackSettings(footage, firstDisplayFrame, distanceMetres))
    , m_rate(footage.settings().rate)
    , m_next(firstDisplayFrame)
{
}

std::int64_t FootageSound::soundFramesBefore(FrameRate rate, long long frame)
{
    // Whole numbers all the way: k * 48000 * seconds / frames, rounded half up (fits: at most
    // a day of 240 frames per second, rate terms up to a million).
    const std::int64_t numerator = static_cast<std::int64_t>(frame) * kSampleRate * rate.seconds;
    // At least 1, so a rate with zero frames cannot divide by zero.
    const std::int64_t denominator = std::max(1, rate.frames);
    // At 30000/1001, frame 1 starts at 1601.6, rounded to 1602, and frame 2 at 3203.2, rounded to
    // 3203.
    return static_cast<std::int64_t>((2 * numerator + denominator) / (2 * denominator));
}

// The reference is to a buffer that the next call overwrites, also when that call comes from
// skip() or writeWav().
const std::vector<float>& FootageSound::nextFrame()
{
    // The difference of two rounded positions, not a rounded length, so errors never add up: at
    // 30000/1001 the first two pictures get 1602 and 1601 sound frames.
    const std::int64_t frames
        = soundFramesBefore(m_rate, m_next + 1) - soundFramesBefore(m_rate, m_next);
    ++m_next;
    m_frame.resize(static_cast<std::size_t>(frames) * 2);
    m_track.render(m_frame.data(), static_cast<std::size_t>(frames));
    return m_frame;
}

void FootageSound::skip(long long frames)
{
    for (long long k = 0; k < frames; ++k) {
        nextFrame();
    }
}

bool FootageSound::writeWav(const std::string& path, long long frames,
    const std::atomic<bool>* interrupt, std::string& error)
{
    sound::WavFile wav;
    if (!wav.open(path, kSampleRate, 2, error)) {
        return false;
    }
    // The interrupt is polled once per picture frame. Frames made before a stop stay counted in
    // m_next, so the track does not go back to them.
    for (long long k = 0; k < frames; ++k) {
        if (interrupt != nullptr && interrupt->load()) {
            wav.abort();
            error = "interrupted";
            return false;
        }
        const std::vector<float>& samples = nextFrame();
        if (!wav.append(samples.data(), samples.size() / 2, error)) {
            wav.abort();
            return false;
        }
    }
    return wav.finish(error);
}

bool writeCues(const std::vector<sound::SoundTrack::Cue>& cues, double lengthSeconds,
    const SceneScale& scale, int frameHeight, const std::string& path, std::string& error)
{
    QByteArray text("time,kind,x,y\n");
    char line[128];
    for (const sound::SoundTrack::Cue& cue : cues) {
        // The end is exclusive: a cue at exactly lengthSeconds belongs to the frame after the last
        // one.
        if (cue.seconds < 0.0 || cue.seconds >= lengthSeconds) {
            continue;
        }
        const bool launch = cue.event.kind == particles::SimulationEventKind::Launch;
        const double x = cue.event.x * scale.pixelsPerPoint;
        // Event heights grow upwards and pixel rows downwards: height 100 at 2 pixels per point in
        // a frame of 1080 gives y = 880.
        const double y = frameHeight - cue.event.y * scale.pixelsPerPoint;
        std::snprintf(line, sizeof line, "%.6f,%s,%.1f,%.1f\n", cue.seconds,
            launch ? "launch" : "burst", x, y);
        text.append(line);
    }
    QSaveFile file(QString::fromStdString(path));
    // Without commit() QSaveFile drops its temporary file, so a failure leaves an older file at
    // this path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error = "cannot write " + path + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

std::string wavBesideFrames(const std::string& output, bool isFolder)
{
    if (isFolder || output.empty() || output.back() == '/') {
        std::string folder = output;
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        return folder + "/frame.wav";
    }
    const auto slash = output.find_last_of('/');
    const std::string folder
        = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
    std::string name = output.substr(folder.size());
    // "out/shot_%05d.png" is cut to "shot_", loses its separator below and gives "out/shot.wav";
    // "out/%05d.png" leaves nothing and gives "out/sound.wav".
    name = name.substr(0, name.find('%'));
    while (!name.empty()
        && (name.back() == '_' || name.back() == '-' || name.back() == '.' || name.back() == ' ')) {
        name.pop_back();
    }
    return folder + (name.empty() ? "sound" : name) + ".wav";
}

} // namespace starbloom::render
