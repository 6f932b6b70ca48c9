// Live sound through a sound server of the test's own: a private PulseAudio with a null sink,
// recorded from the sink's monitor. No autospawn; the daemon is ended by the test.

#include "sound/LiveSound.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace starbloom::sound {
namespace {

namespace fs = std::filesystem;

// Starts a program with extra environment; its pid.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
    const std::string& output)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const std::string& e : env) {
            ::putenv(const_cast<char*>(e.c_str()));
        }
        std::FILE* out = std::fopen(output.c_str(), "w");
        if (out != nullptr) {
            ::dup2(::fileno(out), STDOUT_FILENO);
            ::dup2(::fileno(out), STDERR_FILENO);
        }
        std::vector<char*> argv;
        std::vector<std::string> copy = args;
        for (std::string& a : copy) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void end(pid_t& pid, int signal = SIGTERM)
{
    if (pid > 0) {
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
}

class PrivateSoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "live-sound-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        const std::string runtime = "XDG_RUNTIME_DIR=" + m_dir.string();
        const std::string home = "HOME=" + m_dir.string();
        m_daemon = spawn({ "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                             "--load=module-null-sink sink_name=recorded rate=48000",
                             "--load=module-native-protocol-unix" },
            { runtime, home }, (m_dir / "daemon.log").string());
        const fs::path socket = m_dir / "pulse" / "native";
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) {
            QTest::qWait(50);
        }
        ASSERT_TRUE(fs::exists(socket)) << "the sound server did not start";
        // The program under test finds this server and no other, and never starts one.
        std::ofstream(m_dir / "client.conf") << "autospawn = no\n";
        m_server = "unix:" + socket.string();
        ::setenv("PULSE_SERVER", m_server.c_str(), 1);
        ::setenv("PULSE_CLIENTCONFIG", (m_dir / "client.conf").c_str(), 1);
    }

    void TearDown() override
    {
        end(m_recorder);
        end(m_daemon);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Records the null sink's monitor as raw 48 kHz stereo float; returns the clock time the
    // recording was asked for.
    double record(const LiveSound& clock)
    {
        const double asked = clock.nowSeconds();
        m_recorder = spawn({ "parec", "--server=" + m_server, "--device=recorded.monitor",
                               "--format=float32le", "--rate=48000", "--channels=2", "--raw",
                               "--file-format=raw", (m_dir / "recorded.raw").string() },
            {}, (m_dir / "parec.log").string());
        return asked;
    }
    std::vector<float> recorded()
    {
        end(m_recorder, SIGINT); // parec writes out what it holds

        std::ifstream in(m_dir / "recorded.raw", std::ios::binary);
        const std::string bytes { std::istreambuf_iterator<char>(in), {} };
        std::vector<float> samples(bytes.size() / 4);
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(samples.size() * 4),
            reinterpret_cast<char*>(samples.data()));
        return samples;
    }

    fs::path m_dir;
    std::string m_server;
    pid_t m_daemon = -1;
    pid_t m_recorder = -1;
};

particles::SimulationEvent burstAt(double seconds, float x)
{
    particles::SimulationEvent event;
    event.kind = particles::SimulationEventKind::Burst;
    event.timeSeconds = seconds;
    event.x = x;
    event.y = 300;
    event.sparks = 1000;
    event.speed = 130;
    return event;
}

// Seconds into the recording of the first crack after `from` seconds of it: a run of large
// jumps from one sample to the next, which neither the low rumble of an earlier boom nor a
// single gap in the recording makes; -1 when none.
double crackAfter(const std::vector<float>& stereo, double from)
{
    constexpr std::size_t kSpan = 96; // 1 ms of stereo samples
    auto jumps = [&](std::size_t at) {
        int n = 0;
        for (std::size_t k = at; k < at + kSpan && k < stereo.size(); ++k) {
            n += std::abs(stereo[k] - stereo[k - 2]) > 0.05f ? 1 : 0;
        }
        return n;
    };
    for (std::size_t i = std::max<std::size_t>(2, static_cast<std::size_t>(from * 48000) * 2);
         i < stereo.size(); ++i) {
        if (std::abs(stereo[i] - stereo[i - 2]) > 0.05f && jumps(i) >= 12) {
            return static_cast<double>(i / 2) / 48000.0;
        }
    }
    return -1;
}

TEST_F(PrivateSoundServer, SoundFollowsTheStepsAndOffStopsIt)
{
    LiveSound live;
    SoundSpace space;
    space.distanceMetres = 0; // in step with the light
    live.setSpace(space);
    live.setVolumePercent(100);
    const double asked = record(live);
    QTest::qWait(400);
    QString why;
    const double started = live.nowSeconds();
    ASSERT_TRUE(live.start(&why)) << why.toStdString();
    ASSERT_TRUE(live.isPlaying());

    // Two bursts, each handed over in the step that showed it, as the stage does.
    std::vector<double> shown;
    double simulated = 0;
    for (const int waitMs : { 300, 700 }) {
        QTest::qWait(waitMs);
        const double now = live.nowSeconds();
        live.addStep({ burstAt(simulated + 0.01, 320) }, simulated, 0.02, now, 0.02);
        simulated += 0.02;
        shown.push_back(now - 0.01);
    }
    // Long enough for the second boom to be made even if the machine is slow to play it.
    QTest::qWait(2500);
    live.stop();
    EXPECT_FALSE(live.isPlaying());
    EXPECT_TRUE(live.isFadingOut());
    const double stopped = live.nowSeconds();
    // Off: a burst handed over now is not heard.
    live.addStep({ burstAt(simulated + 0.01, 320) }, simulated, 0.02, live.nowSeconds(), 0.02);
    // Time for the recorder to take in all there was.
    QTest::qWait(2000);
    const std::vector<float> sound = recorded();
    ASSERT_GT(sound.size(), 48000u * 2);

    // Each boom as long after the first as it was shown, within the 50 ms the sound may lag.
    std::vector<double> heard;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const double from = heard.empty() ? 0.0 : heard.back() + 0.3;
        heard.push_back(crackAfter(sound, from));
        ASSERT_GE(heard.back(), 0.0) << "boom " << i << " not heard";
    }
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_NEAR(heard[i] - heard[0], shown[i] - shown[0], 0.05) << i;
    }
    // The null sink makes sound only while something plays, so the recording starts with the
    // first sample made: the first boom lies where its step was shown after switching on.
    const double offset = heard[0] - (shown[0] - started);
    std::printf("first boom %.1f ms after its place on the sound's clock\n", offset * 1000.0);
    // (Earlier by up to the time start() took to open the device: the clock starts there.)
    EXPECT_GT(offset, -0.1);
    EXPECT_LT(offset, 0.05);
    // Off ends the sound: once the ramp and the sink's buffer have passed, the recording holds
    // only silence, also where the burst handed over after Off would sound.
    const double offInRecording = heard[0] + (stopped - shown[0]);
    const auto quiet = static_cast<std::size_t>((offInRecording + 0.3) * 48000) * 2;
    if (quiet < sound.size()) {
        EXPECT_TRUE(std::all_of(sound.begin() + static_cast<std::ptrdiff_t>(quiet), sound.end(),
            [](float s) { return std::abs(s) < 1e-4f; }));
    }
    (void)asked;
}

TEST_F(PrivateSoundServer, OffLeavesTheFadeToTheSoundThread)
{
    auto live = std::make_unique<LiveSound>();
    QString why;
    ASSERT_TRUE(live->start(&why)) << why.toStdString();
    live->addStep({ burstAt(0.01, 320) }, 0, 0.02, live->nowSeconds(), 0.02);
    QTest::qWait(200);
    live->stop();
    // Off has returned; the fade and the sink's stop are the sound thread's, told back later.
    EXPECT_FALSE(live->isPlaying());
    EXPECT_TRUE(live->isFadingOut());
    // On again at once, beside the sound still fading.
    ASSERT_TRUE(live->start(&why)) << why.toStdString();
    EXPECT_TRUE(live->isPlaying());
    EXPECT_TRUE(live->isFadingOut());
    live->stop();
    // Both fades end by themselves.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !live->isFadingOut(); }, 5000));
    EXPECT_FALSE(live->isPlaying());
    // Gone while fading: the fade's thread ends first (else Qt aborts on a running thread).
    ASSERT_TRUE(live->start(&why)) << why.toStdString();
    live->stop();
    EXPECT_TRUE(live->isFadingOut());
    live.reset();
}

TEST(NoSoundServer, StartFailsWithAReasonAndTriesAgain)
{
    std::string pattern = (fs::temp_directory_path() / "no-sound-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    std::ofstream(fs::path(pattern) / "client.conf") << "autospawn = no\n";
    ::setenv("PULSE_SERVER", (std::string("unix:") + pattern + "/none").c_str(), 1);
    ::setenv("PULSE_CLIENTCONFIG", (pattern + "/client.conf").c_str(), 1);
    LiveSound live;
    QString why;
    EXPECT_FALSE(live.start(&why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(live.isPlaying());
    // Steps handed over meanwhile go nowhere and cost nothing.
    live.addStep({ burstAt(0.01, 100) }, 0, 0.02, live.nowSeconds(), 0.02);
    EXPECT_FALSE(live.start(&why));
    // A failed start leaves nothing fading for long.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !live.isFadingOut(); }, 5000));
    fs::remove_all(pattern);
}

} // namespace
} // namespace starbloom::sound

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
