// The sound of starbloom-render's footage, checked with FFmpeg's own tools.

#include "render/RenderOptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sample frames per second. decodedSound asks FFmpeg for this rate, so positions in the samples
// and seconds convert by it throughout.
constexpr int kRate = 48000;

// Wraps text in single quotes for the shell, where nothing inside is special except the quote
// itself. That one closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string out(1, '\'');
    for (const char c : text) {
        if (c == '\'') {
            out.append("'\\''");
        } else {
            out.push_back(c);
        }
    }
    out.push_back('\'');
    return out;
}

// Runs a shell command; its standard output (and error, when asked) as text.
std::string run(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        // No process was started, so the output is empty and *status keeps the caller's value.
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    // pclose waits for the command and returns a wait status, not an exit code. It has to be
    // unpacked, and a command ended by a signal is reported as -1.
    const int result = ::pclose(pipe);
    if (status != nullptr) {
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    return out;
}

// Runs the render command with each argument quoted, so spaces and percent signs in paths reach it
// unchanged. Returns the exit code; the messages go to `errors` when the caller asks for them.
int render(const std::vector<std::string>& args, std::string* errors = nullptr)
{
    std::string command = quoted(STARBLOOM_RENDER_EXE);
    command.append(" -q");
    for (const std::string& a : args) {
        command.push_back(' ');
        command.append(quoted(a));
    }
    // Stays -1 if the shell cannot be started, so that failure is not taken for exit code 0.
    int status = -1;
    const std::string out = run(command + " 2>&1", &status);
    if (errors != nullptr) {
        *errors = out;
    }
    return status;
}

// The output format drops section headers and keys, leaving one bare value per line. Callers
// therefore compare with text such as "48000\n2\n", line breaks included.
std::string probe(const std::string& path, const std::string& entries, const std::string& stream)
{
    return run("ffprobe -v error -select_streams " + stream + " -show_entries " + entries
        + " -of default=noprint_wrappers=1:nokey=1 " + quoted(path));
}

// The sound of a file decoded by FFmpeg: interleaved stereo 32-bit samples.
std::vector<std::int32_t> decodedSound(const std::string& path)
{
    // Takes the first audio track and converts it to 48 kHz stereo whatever the file holds, so
    // sounds from different containers can be compared. The raw bytes are copied straight into
    // integers, which relies on a little-endian machine.
    const std::string raw = run("ffmpeg -v error -i " + quoted(path)
        + " -map 0:a:0 -f s32le -acodec pcm_s32le -ar 48000 -ac 2 -");
    // The division drops an incomplete last sample. If FFmpeg writes nothing, the result is empty.
    std::vector<std::int32_t> samples(raw.size() / 4);
    std::copy(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(samples.size() * 4),
        reinterpret_cast<char*>(samples.data()));
    return samples;
}

// Two samples, left and right, make one moment of sound, so 96000 samples last one second.
double seconds(const std::vector<std::int32_t>& stereo)
{
    return static_cast<double>(stereo.size() / 2) / kRate;
}

// One row of the file written by --cues. Time is in seconds of the footage, when the event is seen
// rather than heard; x and y are pixels in the frame, with y counted from the top.
struct Cue {
    double seconds = 0;
    std::string kind;
    double x = 0;
    double y = 0;
};

std::vector<Cue> readCues(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_EQ(line, "time,kind,x,y");
    std::vector<Cue> cues;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Cue cue;
        std::string field;
        std::getline(fields, field, ',');
        // std::stod throws on a field that does not start with a number, so a malformed row stops
        // the test instead of reading as 0.
        cue.seconds = std::stod(field);
        std::getline(fields, cue.kind, ',');
        std::getline(fields, field, ',');
        cue.x = std::stod(field);
        std::getline(fields, field, ',');
        cue.y = std::stod(field);
        cues.push_back(cue);
    }
    return cues;
}

// First half millisecond near `expected` whose high frequencies rise far above those of the
// 40 ms before it: the crack that opens a boom.
double crackNear(const std::vector<std::int32_t>& stereo, double expected)
{
    // 24 frames at 48 kHz are half a millisecond.
    constexpr std::size_t kWindow = 24;
    // Sums the squared change from one frame to the next, both channels added. Differences weaken
    // slow rumble and stress fast movement, so a crack stands out from the low boom. It reads the
    // frame before `frame`, which must therefore be at least 1.
    auto energy = [&](std::size_t frame) {
        double sum = 0;
        for (std::size_t k = frame; k < frame + kWindow; ++k) {
            const double d = (static_cast<double>(stereo[2 * k]) + stereo[2 * k + 1])
                - (static_cast<double>(stereo[2 * k - 2]) + stereo[2 * k - 1]);
            sum += d * d;
        }
        return sum;
    };
    // The search reaches 0.04 * 48000 = 1920 frames to each side. `expected` must lie more than 40
    // ms after the start, or the unsigned subtraction wraps, and far enough from the end for the
    // last window to fit; the caller leaves out late bursts for this.
    const auto centre = static_cast<std::size_t>(expected * kRate);
    const std::size_t from = centre - static_cast<std::size_t>(0.04 * kRate);
    double baseline = 0;
    // The baseline is the loudest window up to 4 ms before the expected time. The gap keeps a
    // crack that comes slightly early from raising the level it is measured against.
    for (std::size_t f = from; f + kWindow < centre - static_cast<std::size_t>(0.004 * kRate);
         f += kWindow) {
        baseline = std::max(baseline, energy(f));
    }
    // Starts at the beginning of the baseline stretch, so a crack that is far too early is found
    // there and fails the caller's comparison. Moving one frame at a time places the result more
    // finely than whole windows would.
    for (std::size_t f = from; f < centre + static_cast<std::size_t>(0.04 * kRate); ++f) {
        // After silence the baseline is 0 and 20 times it is still 0, so the added 1e6 keeps the
        // faintest sample from counting as a crack.
        if (energy(f) > 20 * baseline + 1e6) {
            return static_cast<double>(f) / kRate;
        }
    }
    // Not found. No expected time is near -1, so the caller's check fails.
    return -1;
}

// Each test gets its own temporary folder, so file names may repeat between tests and go away with
// the fixture.
class SoundCommand : public ::testing::Test {
protected:
    std::string path(const std::string& name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string look(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a command reads it. Writing the same name again replaces the old text.
        std::ofstream(path(name)) << text;
        return path(name);
    }
    QTemporaryDir m_dir;
};

TEST_F(SoundCommand, MoviesCarryATrackAsLongAsThePictures)
{
    struct Case {
        const char* name;
        const char* fps;
        const char* codec;
    };
    // The container picks the sound codec, and the rates include a fractional one, where the track
    // length is not a round number of samples per picture.
    for (const Case c : { Case { "a.mp4", "24", "aac" }, Case { "b.m4v", "30000/1001", "aac" },
             Case { "c.mov", "25", "pcm_s24le" }, Case { "d.webm", "30", "opus" } }) {
        const std::string movie = path(c.name);
        ASSERT_EQ(render({ "--seed", "4", "--seconds", "2.5", "--size", "160x120", "--fps", c.fps,
                      "--sound", movie }),
            0)
            << c.name;
        EXPECT_EQ(probe(movie, "stream=codec_name", "a"), std::string(c.codec) + "\n");
        EXPECT_EQ(probe(movie, "stream=sample_rate,channels", "a"), "48000\n2\n");
        // -count_frames decodes the pictures and counts them, so the length is measured from what
        // is in the file rather than from its header.
        const double frames
            = std::stod(run("ffprobe -v error -count_frames -select_streams v -show_entries "
                            "stream=nb_read_frames -of default=noprint_wrappers=1:nokey=1 "
                + quoted(movie)));
        const std::string fps = c.fps;
        const auto slash = fps.find('/');
        const double rate = slash == std::string::npos
            ? std::stod(fps)
            : std::stod(fps.substr(0, slash)) / std::stod(fps.substr(slash + 1));
        const auto sound = decodedSound(movie);
        // One picture of slack, 1/24 s at 24 frames a second, since AAC and Opus store sound in
        // blocks and need not end on the exact sample.
        EXPECT_NEAR(seconds(sound), frames / rate, 1.0 / rate) << c.name;
        EXPECT_TRUE(std::any_of(sound.begin(), sound.end(), [](std::int32_t s) { return s != 0; }));
    }
}

TEST_F(SoundCommand, PngFramesGetAWavBeside)
{
    ASSERT_EQ(render({ "--seed", "4", "--frames", "0-23", "--fps", "24", "--size", "32x24",
                  "--sound", path("shots/") }),
        0);
    // 24 frames at 24 a second last 1 s: 48000 frames of two samples. For a folder the sound is
    // frame.wav inside it.
    EXPECT_EQ(decodedSound(path("shots/frame.wav")).size(), 2u * kRate);
    ASSERT_EQ(render({ "--seed", "4", "--frames", "0-11", "--fps", "24", "--size", "32x24",
                  "--sound", path("take_%03d.png") }),
        0);
    // A pattern gives its name without the number, so take_%03d.png becomes take.wav. 12 frames
    // last half a second.
    EXPECT_EQ(decodedSound(path("take.wav")).size(), 2u * kRate / 2);
}

TEST_F(SoundCommand, SameArgumentsGiveTheSameSamplesAtAnyThreadCount)
{
    // Ends with a flag that takes no value, so `with` can append the thread count and the output
    // path after it.
    const std::vector<std::string> common { "--seed", "9", "--seconds", "4", "--size", "96x72",
        "--sound" };
    auto with = [&](const std::vector<std::string>& more) {
        std::vector<std::string> args = common;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    ASSERT_EQ(render(with({ "--threads", "1", path("one.mov") })), 0);
    ASSERT_EQ(render(with({ "--threads", "3", path("three.mov") })), 0);
    ASSERT_EQ(render({ "--seed", "9", "--seconds", "4", "--size", "96x72", "--sound-only",
                  path("alone.wav") }),
        0);
    const auto one = decodedSound(path("one.mov"));
    // Exact length and exact equality are possible because QuickTime output holds uncompressed
    // PCM; a lossy codec would change the samples.
    ASSERT_EQ(one.size(), 4u * 2 * kRate);
    EXPECT_EQ(decodedSound(path("three.mov")), one);
    EXPECT_EQ(decodedSound(path("alone.wav")), one);
    // Another seed, other sound.
    ASSERT_EQ(render({ "--seed", "10", "--seconds", "4", "--size", "96x72", "--sound-only",
                  path("other.wav") }),
        0);
    // Guards the checks above: if the seed had no effect on the sound, they would still pass.
    EXPECT_NE(decodedSound(path("other.wav")), one);
}

TEST_F(SoundCommand, EachBoomIsHeardAtItsBurstPlusItsFlightTime)
{
    // No glitter, so each boom's crack stands out; a rocket every 2.5 s.
    const std::string calm = look("calm.look", "rocketBirth = 4\nsparkleBirth = 0\n");
    // Distance 0 is the special case in which sound arrives with the picture; the others delay it
    // by the true path length.
    for (const char* distance : { "300", "0", "150" }) {
        ASSERT_EQ(render({ "--seed", "12", "--seconds", "20", "--size", "640x480", "--look", calm,
                      "--sound-distance", distance, "--sound-only", path("calm.wav"), "--cues",
                      path("calm.csv") }),
            0);
        const auto sound = decodedSound(path("calm.wav"));
        const double ground = std::stod(distance);
        int bursts = 0;
        for (const Cue& cue : readCues(path("calm.csv"))) {
            // 640 x 480 frames show the stage at one pixel per point, y from the top.
            const double across = (cue.x - 320) * 0.5;
            const double up = (480 - cue.y) * 0.5;
            // The straight line from the listener to the burst at 343 m/s, with half a metre to a
            // point. At distance 300, a burst at x 320, y 80 is 200 m up, so the path is 360.6 m
            // and takes 1.05 s.
            const double flight
                = ground > 0 ? std::sqrt(ground * ground + across * across + up * up) / 343.0 : 0.0;
            const double expected = cue.seconds + flight;
            // Launches have no crack to look for. Past 19.9 s the search window could run off the
            // end of the 20 s of sound.
            if (cue.kind != "burst" || expected > 19.9) {
                continue;
            }
            ++bursts;
            EXPECT_NEAR(crackNear(sound, expected), expected, 0.002)
                << "burst at " << cue.seconds << " s, distance " << distance;
        }
        // A rocket every 2.5 s gives about eight in 20 s. Without this check the test would pass
        // when every cue was skipped.
        EXPECT_GE(bursts, 5) << distance;
    }
}

TEST_F(SoundCommand, SilenceWhereNothingHappens)
{
    ASSERT_EQ(render({ "--seed", "2", "--seconds", "6", "--sound-only", path("start.wav"), "--cues",
                  path("start.csv") }),
        0);
    const auto cues = readCues(path("start.csv"));
    ASSERT_FALSE(cues.empty());
    // The arrival time below is worked out for a launch from the ground, so the first cue must be
    // one.
    ASSERT_EQ(cues.front().kind, "launch");
    // The first launch is heard 300 m away, 0.87 s after it is seen; nothing before.
    const auto sound = decodedSound(path("start.wav"));
    const auto heard = static_cast<std::size_t>((cues.front().seconds + 300.0 / 343.0) * kRate);
    // `heard` counts frames, hence the factor of 2 for samples. The 96 samples left out are 48
    // frames, a margin of 1 ms before the arrival.
    EXPECT_TRUE(
        std::all_of(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(heard * 2 - 96),
            [](std::int32_t s) { return s == 0; }));
    // The sound must then begin within 4800 samples, which is 50 ms.
    EXPECT_TRUE(std::any_of(sound.begin() + static_cast<std::ptrdiff_t>(heard * 2),
        sound.begin() + static_cast<std::ptrdiff_t>(heard * 2 + 4800),
        [](std::int32_t s) { return s != 0; }));

    // No rockets, no sound; a frozen display neither.
    for (const char* text : { "rocketBirth = 0\n", "animateSpeed = 0\n" }) {
        ASSERT_EQ(render({ "--seconds", "5", "--look", look("still.look", text), "--sound-only",
                      path("still.wav") }),
            0);
        const auto still = decodedSound(path("still.wav"));
        // Silence is still written in full: 5 s of zero samples, not an empty or shortened file.
        EXPECT_EQ(still.size(), 5u * 2 * kRate);
        EXPECT_TRUE(std::all_of(still.begin(), still.end(), [](std::int32_t s) { return s == 0; }))
            << text;
    }
}

// Integrated loudness (LUFS) and true peak (dBTP) by FFmpeg's ebur128 filter.
void loudness(const std::string& file, double& integrated, double& truePeak)
{
    // The filter prints its report to standard error, hence the redirection, and the null output
    // throws the decoded sound away. framelog=verbose keeps the running measurements out of the
    // report at the normal log level.
    const std::string report = run("ffmpeg -hide_banner -nostats -i " + quoted(file)
        + " -af ebur128=peak=true:framelog=verbose -f null - 2>&1");
    // The same labels can appear earlier in the report, so both searches start from the last
    // summary. ASSERT needs a function returning void, which is why the results leave through
    // references.
    const auto summary = report.rfind("Summary:");
    ASSERT_NE(summary, std::string::npos) << report;
    const auto i = report.find("I:", summary);
    const auto peak = report.find("Peak:", summary);
    ASSERT_NE(i, std::string::npos);
    ASSERT_NE(peak, std::string::npos);
    // std::stod skips the spaces after the label and stops at the unit, so "I: -18.0 LUFS" gives
    // -18.
    integrated = std::stod(report.substr(i + 2));
    truePeak = std::stod(report.substr(peak + 5));
}

TEST_F(SoundCommand, LoudnessAboutMinus18LufsAndTruePeakUnderMinus1)
{
    // A full minute, so that the average covers many launches and bursts rather than one loud
    // moment.
    ASSERT_EQ(render({ "--seed", "1", "--seconds", "60", "--sound-only", path("start.wav") }), 0);
    double integrated = 0;
    double peak = 0;
    loudness(path("start.wav"), integrated, peak);
    EXPECT_NEAR(integrated, -18.0, 1.0);
    EXPECT_LE(peak, -1.0);

    // The busiest look: every rate up, sparks fast and long-lived, three times the speed.
    const std::string busiest = look("busiest.look",
        "rocketBirth = 50\nexplodeVelocity = 500\nexplodeLife = 100\nsparkleBirth = 50\n"
        "sparkleLife = 50\nanimateSpeed = 300\n");
    ASSERT_EQ(render({ "--seed", "1", "--seconds", "20", "--look", busiest, "--sound-only",
                  path("busiest.wav") }),
        0);
    loudness(path("busiest.wav"), integrated, peak);
    EXPECT_LE(peak, -1.0);
    EXPECT_GT(integrated, -18.0); // louder, but held
}

// Calls parseArguments directly and runs no command, so it needs neither FFmpeg nor the fixture's
// folder, and the files named need not exist.
TEST(SoundOptions, WrongCombinationsAreRefused)
{
    using starbloom::render::parseArguments;
    using starbloom::render::ParseResult;
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // `says` is a part of the expected message. It ties each refusal to its own reason, so a case
    // refused for something else still fails.
    const std::vector<Case> cases {
        { { "--sound", "-" }, "--sound needs a file output" },
        { { "--sound-only", "x.mp3" }, "is not a .wav file name" },
        { { "--sound-only", "x.wav", "out.mp4" }, "writes no pictures" },
        { { "--sound", "--sound-only", "x.wav" }, "choose one" },
        { { "--sound", "--sound-distance", "9000", "out.mp4" }, "--sound-distance '9000'" },
        { { "--sound-distance", "100", "out.mp4" }, "is for --sound and --sound-only" },
        { { "--cues", "cues.txt", "out.mp4" }, "is not a .csv file name" },
    };
    for (const Case& c : cases) {
        const ParseResult result = parseArguments(c.args);
        EXPECT_EQ(result.action, ParseResult::Action::Error) << c.says;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
    }
    // The accepted edge: an upper-case extension, a distance of 0, and cues with --sound-only and
    // no picture output.
    const ParseResult fine
        = parseArguments({ "--sound-only", "x.WAV", "--sound-distance", "0", "--cues", "c.csv" });
    ASSERT_EQ(fine.action, ParseResult::Action::Render) << fine.error;
    EXPECT_EQ(fine.options.soundOnly, "x.WAV");
    EXPECT_EQ(fine.options.soundDistanceMetres, 0.0);
    EXPECT_EQ(fine.options.cues, "c.csv");
}

} // namespace
