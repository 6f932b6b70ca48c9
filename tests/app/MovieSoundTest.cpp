/*
 * Makes real movies through the movie dialog, operated by code as a user would, and then questions
 * the finished file with the ffprobe and ffmpeg command-line tools, which must be installed. One
 * test follows the sound checkbox through Save and Load into the options store; the other two
 * record with and without sound. For a recording, the answer to the file panel is set up first,
 * because Create is clicked while the dialog is open, and the file is probed only once the
 * recorder is idle again.
 */
#include "MovieFixture.h"

#include "movie/RecordingRenderer.h"
#include "state/AppState.h"
#include "store/SettingsSchema.h"

#include <QProcess>
#include <QSignalSpy>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Returns the bare values of the chosen entries, one per line, for audio streams only. A movie
// without a sound track therefore gives an empty string.
QString probeAudio(const QString& path, const char* entries)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
        { "-v", "error", "-select_streams", "a", "-show_entries", entries, "-of",
            "default=noprint_wrappers=1:nokey=1", path });
    ffprobe.waitForFinished(30000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// The movie's sound as FFmpeg decodes it: interleaved stereo 16-bit samples.
std::vector<std::int16_t> decodedSound(const QString& path)
{
    QProcess ffmpeg;
    // ffmpeg converts to 48000 Hz stereo whatever the track holds, so these samples cannot prove
    // the track's own format; probeAudio is used for that.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-v", "error", "-i", path, "-map", "0:a:0", "-f", "s16le", "-ac", "2", "-ar", "48000",
            "-" });
    ffmpeg.waitForFinished(60000);
    const QByteArray raw = ffmpeg.readAllStandardOutput();
    // Two bytes make a sample. The division drops an odd last byte, and the copy takes its length
    // from the vector, so it never reads past the raw data.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(raw.size()) / 2);
    std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    return samples;
}

class MovieSoundTest : public MovieFixture {
protected:
    QString moviePath() const { return m_folder + QStringLiteral("/sound.m4v"); }
};

TEST_F(MovieSoundTest, TheChoiceIsLoadedAndSavedInTheOptionsStore)
{
    launchWithFolder();
    AppState& state = m_app->state();
    EXPECT_FALSE(state.isOn(Option::MovieWithSound));
    const QString fadeinBefore = state.text(Preference::MovieFadeIn);
    whileOpen([&](MovieDialog& d) {
        QCheckBox* box = d.withSoundCheckbox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "With sound");
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->isChecked());
        box->setChecked(true);
        d.movieSaveButton()->click();
    });
    EXPECT_TRUE(state.isOn(Option::MovieWithSound));
    // The dialog's own rows are as they were.
    EXPECT_EQ(state.text(Preference::MovieFadeIn), fadeinBefore);
    // Opening again shows what was saved; Load undoes an unsaved change.
    whileOpen([&](MovieDialog& d) {
        EXPECT_TRUE(d.withSoundCheckbox()->isChecked());
        d.withSoundCheckbox()->setChecked(false);
        d.movieLoadButton()->click();
        EXPECT_TRUE(d.withSoundCheckbox()->isChecked());
    });
}

TEST_F(MovieSoundTest, AMovieWithSoundHasAnAacTrackAsLongAsItsPictures)
{
    launchWithFolder();
    fire().rocketBirthSlider()->setFloatValue(30.0F);
    fire().slidersMoved();
    QSignalSpy ended(&recorder(), &MovieRecorder::recordingEnded);
    const QString path = moviePath();
    answerNextPanel([&](QFileDialog& panel) { choose(panel, path); });
    whileOpen([&](MovieDialog& d) {
        pick(d.lengthPopup(), 0); // 3.0 s
        d.withSoundCheckbox()->setChecked(true);
        // A failed ASSERT leaves only this lambda: Create is not clicked, but the checks after the
        // dialog still run.
        ASSERT_TRUE(d.movieCreateButton()->isEnabled());
        d.movieCreateButton()->click();
    });
    ASSERT_TRUE(waitForIdle());
    // The count is settled first because at(0) needs a recorded signal. Its first argument is the
    // success flag, its second the text printed on failure.
    ASSERT_EQ(ended.count(), 1);
    ASSERT_TRUE(ended.at(0).at(0).toBool()) << ended.at(0).at(1).toString().toStdString();

    EXPECT_EQ(probeAudio(path, "stream=codec_name,sample_rate,channels"), "aac\n48000\n2");
    // Left and right are separate entries, so 3 s means about 144000 pairs or 288000 entries. The
    // tolerance of 1/24 s is 2000 pairs, more than one AAC block of 1024.
    const auto sound = decodedSound(path);
    // 72 frames at 24 per second: 3 s, within one frame.
    EXPECT_NEAR(static_cast<double>(sound.size() / 2) / 48000.0, 3.0, 1.0 / 24.0);
    // Three rockets a second are heard within the three seconds.
    EXPECT_TRUE(std::any_of(sound.begin(), sound.end(), [](std::int16_t s) { return s != 0; }));
    EXPECT_EQ(RecordingRenderer::soundFramesBefore(72, 24), 3 * 48000);
    EXPECT_EQ(RecordingRenderer::soundFramesBefore(1, 25), 1920);
}

TEST_F(MovieSoundTest, WithoutTheChoiceAMovieHasNoSoundTrack)
{
    launchWithFolder();
    const QString path = moviePath();
    answerNextPanel([&](QFileDialog& panel) { choose(panel, path); });
    whileOpen([&](MovieDialog& d) {
        pick(d.lengthPopup(), 0);
        d.withSoundCheckbox()->setChecked(false);
        d.movieCreateButton()->click();
    });
    ASSERT_TRUE(waitForIdle());
    // An empty probe result alone would also fit a movie that was never written, so the file must
    // first be shown to have content.
    EXPECT_TRUE(QFileInfo(path).size() > 0);
    EXPECT_EQ(probeAudio(path, "stream=codec_name"), "");
}

} // namespace
