// The starbloom-render executable, run as a user runs it.

#include "render/LightAlpha.h"
#include "store/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Args = std::vector<std::string>;

struct Outcome {
    int status = -1; // exit status, or 128 + signal
    std::string stdOut;
    std::string stdErr;
};

class Command {
public:
    // Starts the command with its output captured; extraEnv entries are "NAME=value".
    explicit Command(const Args& args, const Args& extraEnv = {})
    {
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::close(out[0]);
            ::close(err[0]);
            for (const std::string& e : extraEnv) {
                ::putenv(const_cast<char*>(e.c_str()));
            }
            std::vector<char*> argv;
            std::string exe = STARBLOOM_RENDER_EXE;
            argv.push_back(exe.data());
            Args copy = args;
            for (std::string& a : copy) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }

    void interrupt() const { ::kill(m_pid, SIGINT); }

    Outcome wait()
    {
        Outcome outcome;
        // Output is short; read stderr in a thread so neither pipe can fill up.
        std::thread errReader([this, &outcome] { outcome.stdErr = drain(m_err); });
        outcome.stdOut = drain(m_out);
        errReader.join();
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return outcome;
    }

private:
    static std::string drain(int fd)
    {
        std::string text;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return text;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
};

Outcome run(const Args& args, const Args& extraEnv = {})
{
    return Command(args, extraEnv).wait();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double psnr(const QImage& a, const QImage& b)
{
    double squares = 0;
    std::size_t count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        for (int x = 0; x < a.width() * 4; ++x) {
            const double d = pa[x] - pb[x];
            squares += d * d;
            ++count;
        }
    }
    const double mse = squares / static_cast<double>(count);
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string path(const char* name) const
    {
        return m_dir.filePath(QString::fromUtf8(name)).toStdString();
    }
    QString qpath(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // A short busy shot, small enough to stay quick.
    static Args shot(const std::string& output, Args more = {})
    {
        Args args = { "--size", "96x64", "--fps", "10", "--seconds", "1.2", "--start", "2.5",
            "--seed", "4242", "--look", "", "--quiet" };
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(output);
        return args;
    }
    void SetUpLook()
    {
        QFile look(qpath("busy.look"));
        ASSERT_TRUE(look.open(QIODevice::WriteOnly));
        look.write("rocketBirth = 40\n");
    }
    Args busyShot(const std::string& output, Args more = {})
    {
        Args args = shot(output, std::move(more));
        args[11] = path("busy.look");
        return args;
    }

    QTemporaryDir m_dir;
};

TEST_F(RenderCommand, SameArgumentsGiveByteIdenticalFramesWithAnyThreadCount)
{
    SetUpLook();
    ASSERT_EQ(run(busyShot(path("a"), { "--threads", "1" })).status, 0);
    ASSERT_EQ(run(busyShot(path("b"), { "--threads", "1" })).status, 0);
    ASSERT_EQ(run(busyShot(path("c"), { "--threads", "0" })).status, 0);
    const QStringList frames = entries(qpath("a"));
    ASSERT_EQ(frames.size(), 12);
    EXPECT_EQ(frames.front(), QStringLiteral("frame_00000.png"));
    EXPECT_EQ(frames.back(), QStringLiteral("frame_00011.png"));
    EXPECT_EQ(entries(qpath("b")), frames);
    EXPECT_EQ(entries(qpath("c")), frames);
    bool anyLight = false;
    for (const QString& name : frames) {
        const QByteArray a = bytesOf(qpath("a") + "/" + name);
        EXPECT_EQ(bytesOf(qpath("b") + "/" + name), a) << name.toStdString();
        EXPECT_EQ(bytesOf(qpath("c") + "/" + name), a) << name.toStdString();
        const QImage image = QImage::fromData(a, "PNG").convertToFormat(QImage::Format_RGBX8888);
        EXPECT_EQ(image.size(), QSize(96, 64));
        for (int y = 0; y < image.height() && !anyLight; ++y) {
            for (int x = 0; x < image.width() * 4 && !anyLight; x += 4) {
                anyLight = image.constScanLine(y)[x] + image.constScanLine(y)[x + 1] > 0;
            }
        }
    }
    EXPECT_TRUE(anyLight);
}

TEST_F(RenderCommand, TransparentFramesOverBlackGiveTheOpaqueFrames)
{
    SetUpLook();
    ASSERT_EQ(run(busyShot(path("clear_%03d.png"), { "--transparent" })).status, 0);
    ASSERT_EQ(run(busyShot(path("opaque_%03d.png"))).status, 0);
    int clearPixels = 0;
    int partPixels = 0;
    for (int k = 0; k < 12; ++k) {
        const QString number = QString::number(k).rightJustified(3, QLatin1Char('0'));
        const QImage clear
            = QImage(qpath("clear_") + number + ".png").convertToFormat(QImage::Format_RGBA8888);
        const QImage opaque
            = QImage(qpath("opaque_") + number + ".png").convertToFormat(QImage::Format_RGBA8888);
        ASSERT_FALSE(clear.isNull());
        ASSERT_TRUE(clear.hasAlphaChannel());
        QImage composite = clear;
        starbloom::render::compositeOverBlack(
            composite.bits(), static_cast<std::size_t>(composite.width() * composite.height()));
        EXPECT_GE(psnr(composite, opaque), 40.0) << k;
        for (int y = 0; y < clear.height(); ++y) {
            for (int x = 0; x < clear.width(); ++x) {
                const int a = clear.constScanLine(y)[x * 4 + 3];
                clearPixels += a == 0;
                partPixels += a > 0 && a < 255;
            }
        }
    }
    EXPECT_GT(clearPixels, 0);
    EXPECT_GT(partPixels, 0);
}

TEST_F(RenderCommand, BadArgumentsStopBeforeAnyWorkWithStatusTwoAndOneLine)
{
    QFile plain(qpath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const std::vector<Args> cases = {
        { "--size", "0x0", path("a.mp4") },
        { "--size", "9000x9000", path("a.mp4") },
        { "--fps", "0", path("a.mp4") },
        { path("a.xyz") },
        { "--transparent", path("a.mp4") },
        { "--look", path("missing.look"), path("a.mp4") },
        { path("nowhere/a.mp4") },
        { path("plain/a.mov") },
        { "/proc/starbloom.mp4" },
        { "/proc/frames_%05d.png" },
    };
    for (const Args& args : cases) {
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 2) << args.back();
        EXPECT_EQ(std::count(outcome.stdErr.begin(), outcome.stdErr.end(), '\n'), 1)
            << outcome.stdErr;
        EXPECT_TRUE(outcome.stdErr.starts_with("starbloom-render: ")) << outcome.stdErr;
    }
    EXPECT_EQ(entries(m_dir.path()), QStringList { QStringLiteral("plain") });
}

TEST_F(RenderCommand, LookFilesThatAreNoSmallTextAreRefusedAtOnce)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.look"));
    QFile huge(qpath("huge.look"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(64LL * 1024 * 1024));
    huge.close();
    QFile junk(qpath("junk.look"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(3000, '\x1b') + QByteArray("\0\x7f\xff", 3) + QByteArray(3000, 'z'));
    junk.close();
    ASSERT_EQ(::mkfifo(path("pipe.look").c_str(), 0600), 0);
    // Should the command open the pipe, a writer that comes and goes late lets it go on.
    std::thread lateWriter([this] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const int fd = ::open(path("pipe.look").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
        }
    });
    for (const char* name : { "folder.look", "huge.look", "junk.look", "pipe.look" }) {
        const Outcome outcome = run({ "--look", path(name), "--print-look" });
        EXPECT_EQ(outcome.status, 2) << name;
        EXPECT_TRUE(outcome.stdOut.empty()) << name;
        EXPECT_EQ(std::count(outcome.stdErr.begin(), outcome.stdErr.end(), '\n'), 1) << name;
        EXPECT_LT(outcome.stdErr.size(), 400U) << name;
        EXPECT_EQ(std::count_if(outcome.stdErr.begin(), outcome.stdErr.end(),
                      [](char c) { return (c < 0x20 && c != '\n') || c >= 0x7f; }),
            0)
            << name;
    }
    lateWriter.join();
}

TEST_F(RenderCommand, InterruptionRemovesThePartialOutput)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("kept"));
    QFile old(qpath("kept/frame_00000.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older frame");
    old.close();
    for (const char* output : { "fresh", "kept" }) {
        Command command({ "--size", "160x120", "--seconds", "600", "--seed", "1", path(output) });
        // Wait for frames to be written, then Ctrl+C.
        const QString folder = qpath(output);
        for (int i = 0; i < 200; ++i) {
            const QStringList staging = QDir(folder).entryList(
                { QStringLiteral(".starbloom-render-*") }, QDir::Dirs | QDir::Hidden);
            if (!staging.isEmpty() && !entries(folder + "/" + staging.front()).isEmpty()) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        command.interrupt();
        const Outcome outcome = command.wait();
        EXPECT_EQ(outcome.status, 130) << outcome.stdErr;
        EXPECT_NE(outcome.stdErr.find("interrupted"), std::string::npos);
    }
    EXPECT_FALSE(QFileInfo::exists(qpath("fresh")));
    EXPECT_EQ(entries(qpath("kept")), QStringList { QStringLiteral("frame_00000.png") });
    EXPECT_EQ(bytesOf(qpath("kept/frame_00000.png")), QByteArray("older frame"));
}

TEST_F(RenderCommand, AWriteFailureMidwayGivesOneLineAndLeavesNothing)
{
    // The frames' hidden folder vanishes under the running render (as on a lost disk).
    Command command({ "--size", "160x120", "--seconds", "600", "--seed", "1", path("gone") });
    QString staging;
    for (int i = 0; i < 200 && staging.isEmpty(); ++i) {
        const QStringList found
            = QDir(qpath("gone"))
                  .entryList({ QStringLiteral(".starbloom-render-*") }, QDir::Dirs | QDir::Hidden);
        if (!found.isEmpty() && !entries(qpath("gone") + "/" + found.front()).isEmpty()) {
            staging = qpath("gone") + "/" + found.front();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(staging.isEmpty());
    ASSERT_TRUE(QDir().rename(staging, qpath("lost")));
    const Outcome outcome = command.wait();
    EXPECT_EQ(outcome.status, 1) << outcome.stdErr;
    const std::string last = outcome.stdErr.substr(outcome.stdErr.rfind("starbloom-render: "));
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1) << last;
    EXPECT_FALSE(QFileInfo::exists(qpath("gone")));
    EXPECT_EQ(entries(m_dir.path()), QStringList { QStringLiteral("lost") });
}

TEST_F(RenderCommand, SettingsAndLookFilesGiveTheLook)
{
    const SettingsStore store(QStringLiteral("Starbloom"));
    const QByteArray home = ("XDG_DATA_HOME=" + m_dir.path()).toUtf8();
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    store.createAppFolder();
    store.openCreateDB1();
    store.saveData1(QStringLiteral("12.5"), QStringLiteral("Value16"));
    const Outcome printed = run({ "--settings", "--print-look" }, { home.toStdString() });
    ASSERT_EQ(printed.status, 0) << printed.stdErr;
    EXPECT_NE(printed.stdOut.find("explodeLife = 12.5 "), std::string::npos) << printed.stdOut;
    EXPECT_NE(printed.stdOut.find("rocketBirth = 5 "), std::string::npos);

    // What --print-look writes, --look reads.
    QFile look(qpath("mine.look"));
    ASSERT_TRUE(look.open(QIODevice::WriteOnly));
    look.write(printed.stdOut.c_str());
    look.close();
    const Outcome again = run({ "--look", path("mine.look"), "--print-look" });
    EXPECT_EQ(again.stdOut, printed.stdOut);

    const Outcome missing
        = run({ "--settings", "--print-look" }, { "XDG_DATA_HOME=" + path("empty") });
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.stdErr.find("no stored settings"), std::string::npos);
}

// The first lines of what a command prints on standard output and error.
std::string shellOutput(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            text.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return text;
}

TEST_F(RenderCommand, MoviesHoldEveryFrameAtTheirSizeWithAlphaWhereAsked)
{
    SetUpLook();
    struct Case {
        const char* name;
        bool transparent;
        const char* codec;
        const char* pixelFormat; // as decoded; VP9's alpha needs libvpx's decoder
        const char* decoder;
    };
    for (const Case& c : { Case { "clip.mp4", false, "h264", "yuv420p", "" },
             Case { "clip.m4v", false, "h264", "yuv420p", "" },
             Case { "clip.mov", true, "prores", "yuva444p", "" },
             Case { "clip.webm", true, "vp9", "yuva420p", "-c:v libvpx-vp9 " } }) {
        Args args = { "--size", "160x90", "--fps", "25", "--seconds", "2", "--seed", "3", "--start",
            "3", "--look", path("busy.look"), "-q" };
        if (c.transparent) {
            args.push_back("--transparent");
        }
        args.push_back(path(c.name));
        const Outcome outcome = run(args);
        ASSERT_EQ(outcome.status, 0) << c.name << ": " << outcome.stdErr;
        const std::string probed = shellOutput("ffprobe -v error -select_streams v:0 -count_frames "
                                               "-show_entries stream=codec_name,width,height,"
                                               "nb_read_frames,r_frame_rate -of default=nw=1 '"
            + path(c.name) + "'");
        EXPECT_NE(probed.find(std::string("codec_name=") + c.codec + "\n"), std::string::npos)
            << c.name << "\n"
            << probed;
        EXPECT_NE(probed.find("width=160\nheight=90\n"), std::string::npos) << probed;
        EXPECT_NE(probed.find("r_frame_rate=25/1\n"), std::string::npos) << probed;
        EXPECT_NE(probed.find("nb_read_frames=50\n"), std::string::npos) << probed;
        const std::string decoded = shellOutput("ffmpeg -hide_banner " + std::string(c.decoder)
            + "-i '" + path(c.name) + "' -frames:v 1 -f null -");
        EXPECT_NE(decoded.find(std::string("Video: ") + c.codec), std::string::npos) << decoded;
        EXPECT_NE(decoded.find(std::string(", ") + c.pixelFormat), std::string::npos) << decoded;
    }
    // Only the finished movies are left, no temporary files.
    EXPECT_EQ(entries(m_dir.path()),
        QStringList({ "busy.look", "clip.m4v", "clip.mov", "clip.mp4", "clip.webm" }));
}

TEST_F(RenderCommand, TransparentMoviesOverBlackGiveTheOpaqueFrames)
{
    SetUpLook();
    ASSERT_EQ(run(busyShot(path("opaque"))).status, 0);
    QByteArray opaque;
    for (const QString& name : entries(qpath("opaque"))) {
        const QImage frame
            = QImage(qpath("opaque") + "/" + name).convertToFormat(QImage::Format_RGBA8888);
        opaque.append(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
    }
    ASSERT_EQ(opaque.size(), 12 * 96 * 64 * 4);
    struct Case {
        const char* name;
        const char* decoder;
        double minimumDb; // ProRes 4444 keeps 12 bits; VP9 is 4:2:0 and lossy
    };
    for (const Case& c :
        { Case { "clear.mov", "", 40.0 }, Case { "clear.webm", "-c:v libvpx-vp9 ", 30.0 } }) {
        ASSERT_EQ(run(busyShot(path(c.name), { "--transparent" })).status, 0) << c.name;
        const std::string raw = path("raw.rgba");
        ASSERT_EQ(std::system(("ffmpeg -v error -y " + std::string(c.decoder) + "-i '"
                      + path(c.name) + "' -f rawvideo -pix_fmt rgba '" + raw + "'")
                                  .c_str()),
            0);
        QByteArray decoded = bytesOf(QString::fromStdString(raw));
        ASSERT_EQ(decoded.size(), opaque.size()) << c.name;
        starbloom::render::compositeOverBlack(reinterpret_cast<std::uint8_t*>(decoded.data()),
            static_cast<std::size_t>(decoded.size() / 4));
        double squares = 0;
        for (qsizetype i = 0; i < opaque.size(); ++i) {
            const double d
                = static_cast<std::uint8_t>(decoded[i]) - static_cast<std::uint8_t>(opaque[i]);
            squares += d * d;
        }
        const double mse = squares / static_cast<double>(opaque.size());
        EXPECT_GT(mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse), c.minimumDb)
            << c.name;
    }
}

TEST_F(RenderCommand, AnInterruptedMovieLeavesNoFile)
{
    Command command({ "--size", "320x180", "--seconds", "600", "--seed", "1", path("long.mp4") });
    for (int i = 0; i < 200 && entries(m_dir.path()).isEmpty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    command.interrupt();
    EXPECT_EQ(command.wait().status, 130);
    EXPECT_EQ(entries(m_dir.path()), QStringList());
}

TEST_F(RenderCommand, HelpVersionAndTheSeedLine)
{
    const Outcome help = run({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.stdOut.starts_with("Usage: starbloom-render")) << help.stdOut;
    EXPECT_TRUE(run({ "--version" }).stdOut.starts_with("starbloom-render "));

    // Without --seed a seed is drawn and printed, and it renders the same frames again.
    const Outcome drawn = run({ "--size", "32x32", "--seconds", "0.1", path("r1") });
    ASSERT_EQ(drawn.status, 0) << drawn.stdErr;
    const auto at = drawn.stdErr.find("--seed ");
    ASSERT_NE(at, std::string::npos) << drawn.stdErr;
    const std::string seed = drawn.stdErr.substr(at + 7, drawn.stdErr.find(' ', at + 7) - at - 7);
    EXPECT_NE(drawn.stdErr.find("100%"), std::string::npos); // log progress, not a tty
    ASSERT_EQ(
        run({ "--size", "32x32", "--seconds", "0.1", "--seed", seed, "-q", path("r2") }).status, 0);
    EXPECT_EQ(bytesOf(qpath("r1/frame_00002.png")), bytesOf(qpath("r2/frame_00002.png")));
}

} // namespace
