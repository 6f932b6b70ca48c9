// The starbloom-render executable, run as a user runs it.

#include "particles/Highlights.h"
#include "render/FrameLight.h"
#include "render/LightAlpha.h"
#include "store/SettingsStore.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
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

// Runs the executable as a child process. The constructor forks and returns at once, so several
// objects give several runs side by side; wait() then collects the output and the exit status.
// Call wait() once per object, because it closes the pipes and reaps the child, and the destructor
// does neither.
class Command {
public:
    // Starts the command with its output captured; extraEnv entries are "NAME=value".
    explicit Command(const Args& args, const Args& extraEnv = {})
    {
        // In each pair index 0 is the read end and index 1 the write end. The child writes into
        // out[1] and err[1], the parent reads from out[0] and err[0].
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
            // Set in the child alone, so the test process keeps its own environment. putenv stores
            // the pointer and not a copy, which is fine here because the strings outlive the execv
            // below.
            for (const std::string& e : extraEnv) {
                ::putenv(const_cast<char*>(e.c_str()));
            }
            std::vector<char*> argv;
            std::string exe = STARBLOOM_RENDER_EXE;
            argv.push_back(exe.data());
            // argv holds pointers into these strings, so the copy must stay alive and unchanged
            // until execv. The copy is there because execv wants char* and args is const.
            Args copy = args;
            for (std::string& a : copy) {
                argv.push_back(a.data());
            }
            // execv finds the end of the arguments by this null pointer. Should execv fail, it
            // returns and the child leaves with 127, the status a shell uses for a command it
            // can't find.
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        // The parent has just closed its write ends. Had it kept them, drain() would wait forever,
        // since a pipe reports its end only after the last write end is closed.
        m_out = out[0];
        m_err = err[0];
    }

    void interrupt() const { ::kill(m_pid, SIGINT); }
    void signal(int number) const { ::kill(m_pid, number); }

    // Drains both pipes to their end before waitpid. The other order could hang: a child that
    // fills a pipe blocks in its write and doesn't exit until somebody reads.
    Outcome wait()
    {
        Outcome outcome;
        // Output is short; read stderr in a thread so neither pipe can fill up.
        std::thread errReader([this, &outcome] { outcome.stdErr = drain(m_err); });
        outcome.stdOut = drain(m_out);
        // Joined before the outcome is returned, because the thread writes into outcome.stdErr
        // through a reference.
        errReader.join();
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // A child ended by an uncaught SIGINT (2) gives 130, and one ended by SIGHUP (1) gives
        // 129. An ordinary exit with status 130 looks the same as the first, so tests of
        // interruption also look at the message or the files left.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return outcome;
    }

private:
    // Reads until the end of the pipe or an error, both of which make read() return 0 or less,
    // then closes the descriptor. It therefore works once per descriptor.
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
    // The temporary Command lives until wait() has returned, so this call blocks for the whole
    // run.
    return Command(args, extraEnv).wait();
}

QStringList entries(const QString& folder)
{
    // Hidden entries are listed too, so that leftover staging folders and part files, whose names
    // start with a dot, show up in the comparisons. Sorting by name puts numbered frames in frame
    // order. A folder that doesn't exist gives an empty list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, as write() returns the number of bytes taken, or -1.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that can't be opened gives the same empty array as an empty file, so a missing file
    // differs from one with known contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Peak signal-to-noise ratio in dB over the four bytes of each pixel, the fourth included. Both
// images need the same size and a format of 4 bytes per pixel. If every byte is off by 1 the mean
// square is 1 and the result about 48.1 dB; 40 dB allows a mean square of about 6.5.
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
    // Equal images would divide by zero, so they give infinity, which passes any lower bound.
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// Gives each test a temporary folder of its own and builds the command lines of a shared shot.
// googletest makes a new fixture object per test, so files from one test don't reach the next.
// Tests that call busyShot() must call SetUpLook() first, as the look file it names is written
// there.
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
        // 1.2 s at 10 frames per second make 12 frames, the count that several tests rely on. The
        // value after --look sits at index 11, which busyShot() overwrites; anything added before
        // it here moves that index.
        Args args = { "--size", "96x64", "--fps", "10", "--seconds", "1.2", "--start", "2.5",
            "--seed", "4242", "--look", "", "--quiet" };
        // Extra options go behind the fixed ones, which leaves index 11 in place, and the output
        // path comes last.
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(output);
        return args;
    }
    // The QFile closes as it leaves scope, so the text is on disk before a command reads it. The
    // rate of 40 is eight times the 5 that --print-look shows in the settings test, which fills a
    // short shot with light.
    void SetUpLook()
    {
        QFile look(qpath("busy.look"));
        ASSERT_TRUE(look.open(QIODevice::WriteOnly));
        look.write("rocketBirth = 40\n");
    }
    Args busyShot(const std::string& output, Args more = {})
    {
        Args args = shot(output, std::move(more));
        // Replaces the empty value that shot() puts after --look.
        args[11] = path("busy.look");
        return args;
    }

    // Removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(RenderCommand, SameArgumentsGiveByteIdenticalFramesWithAnyThreadCount)
{
    SetUpLook();
    // The first two runs use the same arguments, which tests repeatability; the third changes the
    // --threads value alone.
    ASSERT_EQ(run(busyShot(path("a"), { "--threads", "1" })).status, 0);
    ASSERT_EQ(run(busyShot(path("b"), { "--threads", "1" })).status, 0);
    ASSERT_EQ(run(busyShot(path("c"), { "--threads", "0" })).status, 0);
    const QStringList frames = entries(qpath("a"));
    // 12 frames are numbered from 0, so the last one is 00011.
    ASSERT_EQ(frames.size(), 12);
    EXPECT_EQ(frames.front(), QStringLiteral("frame_00000.png"));
    EXPECT_EQ(frames.back(), QStringLiteral("frame_00011.png"));
    EXPECT_EQ(entries(qpath("b")), frames);
    EXPECT_EQ(entries(qpath("c")), frames);
    bool anyLight = false;
    for (const QString& name : frames) {
        const QByteArray a = bytesOf(qpath("a") + "/" + name);
        // Compares whole files and not just pixels, so the PNG encoding has to be repeatable as
        // well.
        EXPECT_EQ(bytesOf(qpath("b") + "/" + name), a) << name.toStdString();
        EXPECT_EQ(bytesOf(qpath("c") + "/" + name), a) << name.toStdString();
        const QImage image = QImage::fromData(a, "PNG").convertToFormat(QImage::Format_RGBX8888);
        EXPECT_EQ(image.size(), QSize(96, 64));
        for (int y = 0; y < image.height() && !anyLight; ++y) {
            for (int x = 0; x < image.width() * 4 && !anyLight; x += 4) {
                // Black frames would pass the comparisons too, so one pixel with some red or green
                // must turn up. The search ends at the first one found.
                anyLight = image.constScanLine(y)[x] + image.constScanLine(y)[x + 1] > 0;
            }
        }
    }
    EXPECT_TRUE(anyLight);
}

TEST_F(RenderCommand, TransparentFramesOverBlackGiveTheOpaqueFrames)
{
    SetUpLook();
    // The two runs differ in --transparent and in the output pattern; look, seed and times are the
    // same, so frame k shows the same moment in both.
    ASSERT_EQ(run(busyShot(path("clear_%03d.png"), { "--transparent" })).status, 0);
    ASSERT_EQ(run(busyShot(path("opaque_%03d.png"))).status, 0);
    int clearPixels = 0;
    int partPixels = 0;
    for (int k = 0; k < 12; ++k) {
        // Pads to three digits to match %03d in the output names: frame 7 is "007".
        const QString number = QString::number(k).rightJustified(3, QLatin1Char('0'));
        const QImage clear
            = QImage(qpath("clear_") + number + ".png").convertToFormat(QImage::Format_RGBA8888);
        const QImage opaque
            = QImage(qpath("opaque_") + number + ".png").convertToFormat(QImage::Format_RGBA8888);
        ASSERT_FALSE(clear.isNull());
        ASSERT_TRUE(clear.hasAlphaChannel());
        // Both images share their pixels until bits() is called, which makes composite detach. The
        // alpha counts below therefore still read the untouched frame.
        QImage composite = clear;
        starbloom::render::compositeOverBlack(
            composite.bits(), static_cast<std::size_t>(composite.width() * composite.height()));
        // 40 dB leaves room for rounding: colours stored next to an 8-bit alpha can't reproduce
        // each opaque value exactly.
        EXPECT_GE(psnr(composite, opaque), 40.0) << k;
        for (int y = 0; y < clear.height(); ++y) {
            for (int x = 0; x < clear.width(); ++x) {
                const int a = clear.constScanLine(y)[x * 4 + 3];
                // The comparisons add 1 when true. Counting both fully clear and partly clear
                // pixels shows that alpha follows the light: a frame with one alpha throughout
                // would give zero in at least one of the counts.
                clearPixels += a == 0;
                partPixels += a > 0 && a < 255;
            }
        }
    }
    EXPECT_GT(clearPixels, 0);
    EXPECT_GT(partPixels, 0);
}

TEST_F(RenderCommand, BackdropLiesUnderTheLightFittedAndDimmed)
{
    SetUpLook();
    // 48 x 32 has the same 3:2 shape as the 96 x 64 frame, so the picture doubles in size to fill
    // it.
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(QColor(40, 80, 120));
    ASSERT_TRUE(picture.save(qpath("place.png")));
    struct Case {
        Args more;
        // The picture's colour is (40, 80, 120), so its blue is three times its red. Dimming by 50
        // halves it to (20, 40, 60), and the check below derives the blue from this one number.
        int red; // of the unlit stage
    };
    const Case cases[] = {
        { {}, 40 }, { { "--backdrop-dim", "50" }, 20 },
        { { "--shutter", "180" }, 40 }, // the exposure is laid over the picture too
        { { "--depth", "16" }, 40 }, // made from the light and the display curve
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case writes to a folder of its own, out0 to out3, so frames of an earlier case
        // aren't counted again.
        const std::string folder = path(("out" + std::to_string(index++)).c_str());
        Args more = { "--backdrop", path("place.png"), "--background", "#ff0000" };
        more.insert(more.end(), c.more.begin(), c.more.end());
        const Outcome outcome = run(busyShot(folder, more));
        ASSERT_EQ(outcome.status, 0) << outcome.stdErr;
        int brighter = 0;
        int asPicture = 0;
        for (const QString& name : entries(QString::fromStdString(folder))) {
            const QImage frame = QImage(QString::fromStdString(folder) + "/" + name)
                                     .convertToFormat(QImage::Format_RGBX8888);
            ASSERT_EQ(frame.size(), QSize(96, 64));
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    const uchar* p = frame.constScanLine(y) + x * 4;
                    // Fill covers the frame: the red background shows nowhere.
                    ASSERT_FALSE(p[0] > 200 && p[1] < 40 && p[2] < 40) << x << ',' << y;
                    // A pixel counts as plain picture if red and blue lie within 1 of the expected
                    // values, which allows for rounding. For the dimmed case that is 19 to 21 and
                    // 59 to 61.
                    asPicture += std::abs(p[0] - c.red) <= 1 && std::abs(p[2] - c.red * 3) <= 1;
                    // The margin of 8 keeps rounding from passing as light.
                    brighter += p[0] > c.red + 8;
                }
            }
        }
        // There are 12 x 96 x 64 = 73728 pixels in a case, and more than half must show the bare
        // picture. Together with the next check this asks for a visible backdrop and for light on
        // top of it.
        EXPECT_GT(asPicture, 12 * 96 * 64 / 2);
        EXPECT_GT(brighter, 0);
    }
}

TEST_F(RenderCommand, BackdropsThatCannotBeReadStopWithOneLine)
{
    SetUpLook();
    // Starts with the eight bytes of a PNG signature, so the file looks like a PNG until its
    // contents are read.
    ASSERT_TRUE(writeFile(qpath("broken.png"), QByteArray("\x89PNG\r\n\x1a\nbroken")));
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(qpath("small.png")));
    // A damaged file, none at all, a folder.
    for (const std::string& picture : { path("broken.png"), path("missing.png"), path("") }) {
        const Outcome outcome = run(busyShot(path("out"), { "--backdrop", picture }));
        EXPECT_EQ(outcome.status, 2) << picture;
        EXPECT_NE(outcome.stdErr.find("could not be read as a picture"), std::string::npos)
            << outcome.stdErr;
        // Counting newlines pins the message to a single line, without usage text or further
        // errors behind it.
        EXPECT_EQ(std::count(outcome.stdErr.begin(), outcome.stdErr.end(), '\n'), 1)
            << outcome.stdErr;
        // The output folder must not exist yet, so the picture has to be read before the output is
        // prepared.
        EXPECT_FALSE(QFileInfo::exists(qpath("out")));
    }
    // The same command with a readable picture succeeds, which shows that the failures above come
    // from the picture. It also covers a picture far smaller than the frame.
    EXPECT_EQ(run(busyShot(path("out"), { "--backdrop", path("small.png") })).status, 0);
}

TEST_F(RenderCommand, BadArgumentsStopBeforeAnyWorkWithStatusTwoAndOneLine)
{
    // An ordinary file that one case below names as if it were a folder.
    QFile plain(qpath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // These are whole command lines and don't go through shot(). The last argument is the output
    // path, which serves as the label on failure. Paths under /proc stand for places where no file
    // can be created, even by root.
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
    // Nothing but the file made above may remain, hidden files included, so a refused command
    // leaves no trace in the folder.
    EXPECT_EQ(entries(m_dir.path()), QStringList { QStringLiteral("plain") });
}

TEST_F(RenderCommand, LookFilesThatAreNoSmallTextAreRefusedAtOnce)
{
    // A folder under the name of a look file: the path exists, but it holds no text to read.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.look"));
    QFile huge(qpath("huge.look"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Extends the file to 64 MiB without writing the data, which keeps the setup quick.
    ASSERT_TRUE(huge.resize(64LL * 1024 * 1024));
    huge.close();
    QFile junk(qpath("junk.look"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 6003 bytes of escape characters, a NUL, a DEL, a 0xFF and a run of letters. The middle part
    // needs its explicit length of 3, as the NUL would otherwise end the literal.
    junk.write(QByteArray(3000, '\x1b') + QByteArray("\0\x7f\xff", 3) + QByteArray(3000, 'z'));
    junk.close();
    // Opening a FIFO for reading normally blocks until a writer appears, so a command that simply
    // opens it would hang.
    ASSERT_EQ(::mkfifo(path("pipe.look").c_str(), 0600), 0);
    // Should the command open the pipe, a writer that comes and goes late lets it go on.
    std::thread lateWriter([this] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        // With O_NONBLOCK the open fails at once if nobody reads the pipe, so this thread can't
        // hang either. If a reader is waiting, the open and close release it with an end of file.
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
        // The limit keeps the message from quoting the file's contents at length.
        EXPECT_LT(outcome.stdErr.size(), 400U) << name;
        // Apart from newlines the message must be printable ASCII, so no escape sequence from the
        // file reaches the terminal. The two tests work for either kind of char: where char is
        // signed, bytes from 0x80 up are negative and fall under the first one.
        EXPECT_EQ(std::count_if(outcome.stdErr.begin(), outcome.stdErr.end(),
                      [](char c) { return (c < 0x20 && c != '\n') || c >= 0x7f; }),
            0)
            << name;
    }
    // A thread that is still joinable when destroyed ends the program. The loop uses EXPECT and
    // not ASSERT, which would return from the test before this line.
    lateWriter.join();
}

TEST_F(RenderCommand, InterruptionRemovesThePartialOutput)
{
    // The second round writes into a folder that already holds a file named like the first frame.
    // Its survival shows that new frames don't touch the target folder's files before the render
    // is complete.
    QDir(m_dir.path()).mkdir(QStringLiteral("kept"));
    QFile old(qpath("kept/frame_00000.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older frame");
    old.close();
    for (const char* output : { "fresh", "kept" }) {
        Command command({ "--size", "160x120", "--seconds", "600", "--seed", "1", path(output) });
        // Wait for frames to be written, then Ctrl+C.
        const QString folder = qpath(output);
        // Polls for at most 200 x 20 ms, about 4 s. The shot lasts 600 s of footage so that it is
        // still being rendered when the signal arrives.
        for (int i = 0; i < 200; ++i) {
            const QStringList staging = QDir(folder).entryList(
                { QStringLiteral(".starbloom-render-*") }, QDir::Dirs | QDir::Hidden);
            // Frames first go to a hidden staging folder inside the output folder. A staging
            // folder that is still empty isn't enough: the test wants partial output that has to
            // be cleaned up.
            if (!staging.isEmpty() && !entries(folder + "/" + staging.front()).isEmpty()) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        command.interrupt();
        const Outcome outcome = command.wait();
        EXPECT_EQ(outcome.status, 130) << outcome.stdErr;
        // The message tells a handled signal from a plain death by SIGINT, which wait() would
        // report as 130 as well.
        EXPECT_NE(outcome.stdErr.find("interrupted"), std::string::npos);
    }
    // The folder that the command made itself is removed again, while the one that existed before
    // stays with its old contents.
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
        // The name is kept only after a frame is in the folder, so the failure comes in the middle
        // of the work and not at its start.
        if (!found.isEmpty() && !entries(qpath("gone") + "/" + found.front()).isEmpty()) {
            staging = qpath("gone") + "/" + found.front();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(staging.isEmpty());
    // Both paths lie in the same temporary folder, so the rename moves the directory in one step.
    // The next frame then finds no folder at the old path.
    ASSERT_TRUE(QDir().rename(staging, qpath("lost")));
    const Outcome outcome = command.wait();
    // A failure during the work gives status 1, whereas refused arguments give 2.
    EXPECT_EQ(outcome.status, 1) << outcome.stdErr;
    // Other output may come earlier on standard error, so the check starts at the last message
    // with the command's prefix and expects one line from there on.
    const std::string last = outcome.stdErr.substr(outcome.stdErr.rfind("starbloom-render: "));
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1) << last;
    EXPECT_FALSE(QFileInfo::exists(qpath("gone")));
    // The moved folder stays, since it no longer has the path that the command knows; the output
    // folder itself is gone.
    EXPECT_EQ(entries(m_dir.path()), QStringList { QStringLiteral("lost") });
}

TEST_F(RenderCommand, SettingsAndLookFilesGiveTheLook)
{
    const SettingsStore store(QStringLiteral("Starbloom"));
    const QByteArray home = ("XDG_DATA_HOME=" + m_dir.path()).toUtf8();
    // The store in this process and the command must look in the same data folder. This call
    // serves the store, and the variable passed to run() serves the child. It comes before
    // createDataFolder() so that the user's real settings stay out of the test.
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    store.createDataFolder();
    store.createTable(SettingsTable::Preferences);
    store.store(Preference::ExplodeLife, QStringLiteral("12.5"));
    const Outcome printed = run({ "--settings", "--print-look" }, { home.toStdString() });
    ASSERT_EQ(printed.status, 0) << printed.stdErr;
    // The trailing space ends the number, so 12.55 wouldn't match. The next check does the same
    // for rocketBirth, which wasn't stored and so has to appear with its default of 5.
    EXPECT_NE(printed.stdOut.find("explodeLife = 12.5 "), std::string::npos) << printed.stdOut;
    EXPECT_NE(printed.stdOut.find("rocketBirth = 5 "), std::string::npos);

    // What --print-look writes, --look reads.
    QFile look(qpath("mine.look"));
    ASSERT_TRUE(look.open(QIODevice::WriteOnly));
    look.write(printed.stdOut.c_str());
    look.close();
    const Outcome again = run({ "--look", path("mine.look"), "--print-look" });
    // The printed look is read back and printed again without --settings, and the text must be the
    // same to the byte, so no value changes on the way.
    EXPECT_EQ(again.stdOut, printed.stdOut);

    // The variable given here replaces the one set above, as the child applies extraEnv after the
    // fork. The folder it names was not created, so there is nothing stored to find.
    const Outcome missing
        = run({ "--settings", "--print-look" }, { "XDG_DATA_HOME=" + path("empty") });
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.stdErr.find("no stored settings"), std::string::npos);
}

TEST_F(RenderCommand, StoredHighlightsPreferenceFollowsSettings)
{
    const SettingsStore store(QStringLiteral("Starbloom"));
    const std::string home = "XDG_DATA_HOME=" + m_dir.path().toStdString();
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    store.createDataFolder();
    store.createTable(SettingsTable::Preferences);
    // "0" turns the option off, so a run that follows the settings must look like one with
    // --highlights off.
    store.store(Option::SoftHighlights, QStringLiteral("0"));
    // A fresh burst of the starting display, where cut and soft highlights differ.
    auto frame = [&](const Args& extra, const std::string& name) {
        // 0.034 s at 30 frames per second is 1.02 frames, and frame 0 is the one read back.
        Args args { "--size", "320x240", "--fps", "30", "--seconds", "0.034", "--start", "4.95",
            "--seed", "1", "-q" };
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(path((name + "_%01d.png").c_str()));
        // The data folder is passed to all four runs. A run without --settings can see the stored
        // preference too and must ignore it.
        const Outcome outcome = run(args, { home });
        EXPECT_EQ(outcome.status, 0) << outcome.stdErr;
        return QImage(qpath((name + "_0.png").c_str())).convertToFormat(QImage::Format_RGBX8888);
    };
    const QImage stored = frame({ "--settings" }, "stored");
    const QImage off = frame({ "--highlights", "off" }, "off");
    const QImage soft = frame({}, "soft");
    const QImage asked = frame({ "--settings", "--highlights", "soft" }, "asked");
    // Two images that failed to load would compare equal, so a real one is required first.
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored, off);
    // Without this difference the other comparisons would hold even if the preference had no
    // effect.
    EXPECT_NE(stored, soft);
    // An option on the command line wins over the stored preference.
    EXPECT_EQ(asked, soft);
}

// The first lines of what a command prints on standard output and error.
std::string shellOutput(const std::string& command)
{
    std::string text;
    // The redirection is appended to the text, so in a pipeline or a list it applies to the last
    // command alone. If popen fails, the result is an empty string.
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

// Renders one clip per container and checks it with ffprobe and ffmpeg, which must both be on the
// PATH.
TEST_F(RenderCommand, MoviesHoldEveryFrameAtTheirSizeWithAlphaWhereAsked)
{
    SetUpLook();
    struct Case {
        const char* name;
        bool transparent;
        const char* codec;
        // Matched as the start of a name, so "yuva444p" also accepts variants with a bit depth
        // behind it, such as yuva444p12le.
        const char* pixelFormat; // as decoded; VP9's alpha needs libvpx's decoder
        const char* decoder;
    };
    for (const Case& c : { Case { "clip.mp4", false, "h264", "yuv420p", "" },
             Case { "clip.m4v", false, "h264", "yuv420p", "" },
             Case { "clip.mov", true, "prores", "yuva444p", "" },
             Case { "clip.webm", true, "vp9", "yuva420p", "-c:v libvpx-vp9 " } }) {
        // 2 s at 25 frames per second make the 50 frames expected below.
        Args args = { "--size", "160x90", "--fps", "25", "--seconds", "2", "--seed", "3", "--start",
            "3", "--look", path("busy.look"), "-q" };
        if (c.transparent) {
            args.push_back("--transparent");
        }
        args.push_back(path(c.name));
        const Outcome outcome = run(args);
        ASSERT_EQ(outcome.status, 0) << c.name << ": " << outcome.stdErr;
        // With -count_frames ffprobe decodes the stream and counts what comes out, rather than
        // trusting a number in the header. The nw=1 setting prints bare key=value lines.
        const std::string probed = shellOutput("ffprobe -v error -select_streams v:0 -count_frames "
                                               "-show_entries stream=codec_name,width,height,"
                                               "nb_read_frames,r_frame_rate -of default=nw=1 '"
            + path(c.name) + "'");
        EXPECT_NE(probed.find(std::string("codec_name=") + c.codec + "\n"), std::string::npos)
            << c.name << "\n"
            << probed;
        EXPECT_NE(probed.find("width=160\nheight=90\n"), std::string::npos) << probed;
        EXPECT_NE(probed.find("r_frame_rate=25/1\n"), std::string::npos) << probed;
        // The newline belongs to the pattern, so a count such as 500 wouldn't match.
        EXPECT_NE(probed.find("nb_read_frames=50\n"), std::string::npos) << probed;
        // The decoder option stands before -i because it then applies to the input. One frame is
        // decoded and thrown away; the wanted text is ffmpeg's description of the stream in its
        // log.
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
    // Holds the frames one after another, in the same layout as the raw video decoded below.
    QByteArray opaque;
    for (const QString& name : entries(qpath("opaque"))) {
        const QImage frame
            = QImage(qpath("opaque") + "/" + name).convertToFormat(QImage::Format_RGBA8888);
        // Rows of 96 x 4 = 384 bytes are a multiple of 4, so QImage adds no padding and the bytes
        // can be appended as one block.
        opaque.append(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
    }
    // 12 frames of 96 x 64 pixels with 4 bytes each are 294912 bytes. The check also catches a
    // frame that failed to load.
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
        // The -y option lets the second case overwrite the raw file of the first.
        ASSERT_EQ(std::system(("ffmpeg -v error -y " + std::string(c.decoder) + "-i '"
                      + path(c.name) + "' -f rawvideo -pix_fmt rgba '" + raw + "'")
                                  .c_str()),
            0);
        QByteArray decoded = bytesOf(QString::fromStdString(raw));
        // Equal sizes mean the same number of frames, and the loop below indexes both arrays with
        // one counter.
        ASSERT_EQ(decoded.size(), opaque.size()) << c.name;
        // The count is in pixels and not in bytes, hence the division by 4.
        starbloom::render::compositeOverBlack(reinterpret_cast<std::uint8_t*>(decoded.data()),
            static_cast<std::size_t>(decoded.size() / 4));
        double squares = 0;
        for (qsizetype i = 0; i < opaque.size(); ++i) {
            // QByteArray holds char, which may be signed, so 255 could read as -1 without the
            // casts.
            const double d
                = static_cast<std::uint8_t>(decoded[i]) - static_cast<std::uint8_t>(opaque[i]);
            squares += d * d;
        }
        // One mean over the whole clip, unlike psnr(), which takes a single image. 40 dB allows a
        // mean square of about 6.5, and 30 dB about 65.
        const double mse = squares / static_cast<double>(opaque.size());
        EXPECT_GT(mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse), c.minimumDb)
            << c.name;
    }
}

TEST_F(RenderCommand, AnInterruptedMovieLeavesNoFile)
{
    Command command({ "--size", "320x180", "--seconds", "600", "--seed", "1", path("long.mp4") });
    // entries() lists hidden files, so the unfinished movie ends the wait under whatever name it
    // is written.
    for (int i = 0; i < 200 && entries(m_dir.path()).isEmpty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Gives the encoder time to get going, so the signal meets a movie in progress and not one
    // just created.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    command.interrupt();
    EXPECT_EQ(command.wait().status, 130);
    // Neither the movie nor a hidden part file may be left.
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
    // "--seed " is 7 characters long, so the number starts at at + 7 and runs up to the next
    // space: "--seed 123 " gives "123".
    const std::string seed = drawn.stdErr.substr(at + 7, drawn.stdErr.find(' ', at + 7) - at - 7);
    EXPECT_NE(drawn.stdErr.find("100%"), std::string::npos); // log progress, not a tty
    ASSERT_EQ(
        run({ "--size", "32x32", "--seconds", "0.1", "--seed", seed, "-q", path("r2") }).status, 0);
    // The later run gets the seed as an argument, and its third frame must match that of the first
    // run byte for byte.
    EXPECT_EQ(bytesOf(qpath("r1/frame_00002.png")), bytesOf(qpath("r2/frame_00002.png")));
}

// Every frame of a PNG folder, by name.
std::map<QString, QByteArray> framesOf(const QString& folder)
{
    std::map<QString, QByteArray> frames;
    for (const QString& name : entries(folder)) {
        // Stores the bytes under the name, so comparing two maps checks the names, the number of
        // frames and their contents together.
        frames[name] = bytesOf(folder + "/" + name);
    }
    return frames;
}

TEST_F(RenderCommand, PiecesRenderedApartJoinIntoTheWholeFootage)
{
    SetUpLook();
    const Args common = { "--size", "96x64", "--fps", "10", "--start", "1.5", "--seed", "77",
        "--look", path("busy.look"), "-q" };
    // Appends to the common options, so an output path given last in `more` also ends up last on
    // the command line.
    auto with = [&common](Args more) {
        Args args = common;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    ASSERT_EQ(run(with({ "--seconds", "3", path("whole") })).status, 0);
    // Three pieces at once into one folder, as a job array would run them.
    std::vector<Command> pieces;
    pieces.reserve(3);
    for (const char* range : { "0-9", "10-19", "20-29" }) {
        // The process starts as the object is built, so the three pieces run together; waiting
        // begins in the next loop. The trailing slash marks the output as a folder.
        pieces.emplace_back(with({ "--frames", range, path("pieces") + "/" }));
    }
    for (Command& piece : pieces) {
        const Outcome outcome = piece.wait();
        ASSERT_EQ(outcome.status, 0) << outcome.stdErr;
    }
    const auto whole = framesOf(qpath("whole"));
    // 3 s at 10 frames per second, which the three ranges cover without gap or overlap.
    ASSERT_EQ(whole.size(), 30U);
    // Equal maps mean that a piece names its frames by their place in the whole footage: the
    // second one writes 00010 to 00019 and doesn't start again at 0.
    EXPECT_EQ(framesOf(qpath("pieces")), whole);

    // A later start is the same footage, frames skipped: frame 0 from 2.5 s is frame 10 above.
    ASSERT_EQ(run({ "--size", "96x64", "--fps", "10", "--start", "2.5", "--seed", "77", "--look",
                      path("busy.look"), "-q", "--seconds", "1", path("later") })
                  .status,
        0);
    for (int k = 0; k < 10; ++k) {
        const QString name = QStringLiteral("frame_%1.png").arg(k, 5, 10, QLatin1Char('0'));
        const QString same = QStringLiteral("frame_%1.png").arg(k + 10, 5, 10, QLatin1Char('0'));
        // The start moves from 1.5 s to 2.5 s, which is 10 frames at this rate, so frame k here is
        // frame k + 10 of the whole.
        EXPECT_EQ(bytesOf(qpath("later") + "/" + name), whole.at(same)) << k;
    }

    // H.264 pieces join without re-encoding into a movie of every frame.
    std::vector<Command> movies;
    movies.reserve(3);
    for (const char* range : { "0-9", "10-19", "20-29" }) {
        movies.emplace_back(
            with({ "--frames", range, path((std::string("p") + range + ".mp4").c_str()) }));
    }
    for (Command& movie : movies) {
        const Outcome outcome = movie.wait();
        ASSERT_EQ(outcome.status, 0) << outcome.stdErr;
    }
    QFile list(qpath("list.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    for (const char* range : { "0-9", "10-19", "20-29" }) {
        // One line per piece in the form that ffmpeg's concat demuxer reads. Relative names are
        // looked up next to the list file.
        list.write(("file 'p" + std::string(range) + ".mp4'\n").c_str());
    }
    // Closed here so that the list is written out before ffmpeg opens it.
    list.close();
    // With -c copy the packets are passed on unchanged, which works only if the pieces were
    // encoded with matching stream parameters.
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f concat -safe 0 -i '" + path("list.txt")
                  + "' -c copy '" + path("joined.mp4") + "'")
                              .c_str()),
        0);
    const std::string probed = shellOutput("ffprobe -v error -count_frames -select_streams v:0 "
                                           "-show_entries stream=nb_read_frames -of "
                                           "default=nw=1 '"
        + path("joined.mp4") + "'");
    EXPECT_NE(probed.find("nb_read_frames=30\n"), std::string::npos) << probed;
    const std::string decoded
        = shellOutput("ffmpeg -v error -i '" + path("joined.mp4") + "' -f null -");
    // At this log level ffmpeg prints errors alone, so empty output means the joined movie decoded
    // without complaint.
    EXPECT_TRUE(decoded.empty()) << decoded;
}

// 23.976 is the usual short form of 24000/1001, which is 23.976023... The movie must carry the
// exact fraction, and one second of it holds 24 frames after rounding.
TEST_F(RenderCommand, EditorsRatesAreExactInTheMovie)
{
    const Outcome outcome = run({ "--size", "64x48", "--fps", "23.976", "--seconds", "1", "--seed",
        "1", "-q", path("ntsc.mp4") });
    ASSERT_EQ(outcome.status, 0) << outcome.stdErr;
    const std::string probed = shellOutput("ffprobe -v error -select_streams v:0 -count_frames "
                                           "-show_entries stream=r_frame_rate,avg_frame_rate,"
                                           "time_base,nb_read_frames -of default=nw=1 '"
        + path("ntsc.mp4") + "'");
    EXPECT_NE(probed.find("r_frame_rate=24000/1001\n"), std::string::npos) << probed;
    EXPECT_NE(probed.find("avg_frame_rate=24000/1001\n"), std::string::npos) << probed;
    EXPECT_NE(probed.find("nb_read_frames=24\n"), std::string::npos) << probed;
    // Frame 3 starts at 3 x 1001 / 24000 s.
    const std::string times = shellOutput("ffprobe -v error -select_streams v:0 -show_entries "
                                          "frame=pts_time -of csv=p=0 '"
        + path("ntsc.mp4") + "'");
    // 3003 / 24000 is exactly 0.125125, so six decimals show the time in full.
    EXPECT_NE(times.find("0.125125\n"), std::string::npos) << times;
}

TEST_F(RenderCommand, StandardOutputCarriesAStreamForPipes)
{
    // Both formats carry uncompressed video: y4m is expected as yuv444p and nut as rgba, which the
    // first letter of the name decides below.
    for (const char* format : { "y4m", "nut" }) {
        // The shell connects the two programs, as a user would. ffprobe reads the stream from its
        // standard input, and the frame count shows that the stream arrives complete.
        const std::string command = std::string(STARBLOOM_RENDER_EXE)
            + " --size 64x48 --fps 10 --seconds 1 --seed 2 -q --pipe-format " + format
            + " -o - | ffprobe -v error -count_frames -show_entries "
              "stream=codec_name,width,pix_fmt,nb_read_frames -of default=nw=1 -";
        const std::string probed = shellOutput(command);
        EXPECT_NE(probed.find("codec_name=rawvideo\n"), std::string::npos) << probed;
        EXPECT_NE(probed.find("width=64\n"), std::string::npos) << probed;
        EXPECT_NE(probed.find("nb_read_frames=10\n"), std::string::npos) << probed;
        EXPECT_NE(probed.find(std::string("pix_fmt=") + (format[0] == 'y' ? "yuv444p" : "rgba")),
            std::string::npos)
            << probed;
    }
    // Output to a pipe must leave no file in the fixture's folder.
    EXPECT_TRUE(entries(m_dir.path()).isEmpty());
    // Not onto a terminal: `script` gives the command one.
    const std::string onTerminal = shellOutput("script -qec '" + std::string(STARBLOOM_RENDER_EXE)
        + " --size 32x32 --seconds 0.1 -o -' /dev/null; echo status $?");
    EXPECT_NE(onTerminal.find("standard output is a terminal"), std::string::npos) << onTerminal;
    // The -e option makes `script` return the status of the command it runs, which the echo then
    // prints.
    EXPECT_NE(onTerminal.find("status 2"), std::string::npos) << onTerminal;
}

// A process id that was in use a moment ago and is gone now.
pid_t goneProcess()
{
    // The child leaves through _exit, so it doesn't flush the test program's buffers or run its
    // exit handlers. Waiting for it matters: until it is reaped, the process id still counts as
    // existing.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

// The host name as it appears in the names of temporary files. Dots separate the fields there, so
// a dot in the host name has to go: "my.host" becomes "my_host".
std::string thisHost()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    std::string host = name;
    for (char& c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') {
            c = '_';
        }
    }
    return host;
}

// Temporary names carry host, process id and a random ending. A leftover may be removed if its
// process is gone, which can be judged only on the same host; the names below change one of these
// conditions at a time.
TEST_F(RenderCommand, LeftoversOfKilledRunsOnThisHostGoAndNothingElse)
{
    const std::string host = thisHost();
    const std::string gone = std::to_string(goneProcess());
    // The test process itself serves as the owner that is still running.
    const std::string alive = std::to_string(::getpid());
    const QString dead
        = QString::fromStdString(".starbloom-render-" + host + "." + gone + ".aB3dE9");
    // The order matters further down: the first two names become folders and the other four files.
    const QStringList kept = {
        QString::fromStdString(".starbloom-render-" + host + "." + alive + ".aB3dE9"),
        QString::fromStdString(".starbloom-render-otherhost." + gone + ".aB3dE9"),
        QString::fromStdString(".clip.mp4.otherhost." + gone + ".aB3dE9.part"),
        QString::fromStdString(".clip.mp4." + host + "." + alive + ".aB3dE9.part"),
        QStringLiteral(".starbloom-render-notes"),
        QStringLiteral("clip.mp4.part"),
    };
    // A part file of a dead process on this host, which the movie render below has to remove. It
    // is missing from the expected list for that reason.
    const QString deadPart
        = QString::fromStdString(".clip.mp4." + host + "." + gone + ".aB3dE9.part");
    QDir dir(m_dir.path());
    for (const QString& folder : { dead, kept[0], kept[1] }) {
        ASSERT_TRUE(dir.mkdir(folder));
        ASSERT_TRUE(writeFile(dir.filePath(folder + "/frame_00000.png"), "frame"));
    }
    for (const QString& file : { deadPart, kept[2], kept[3], kept[4], kept[5] }) {
        ASSERT_TRUE(writeFile(dir.filePath(file), "part"));
    }
    ASSERT_EQ(run({ "--size", "32x32", "--seconds", "0.2", "-q", path("clip.mp4") }).status, 0);
    // A movie takes its own kind only: the dead render's frames wait for a PNG render.
    QStringList expected = kept;
    expected << QStringLiteral("clip.mp4") << dead;
    // Sorted again because entries() returns its names in order and the two additions were put at
    // the end.
    expected.sort();
    EXPECT_EQ(entries(m_dir.path()).join(QLatin1Char(' ')).toStdString(),
        expected.join(QLatin1Char(' ')).toStdString());
    ASSERT_EQ(
        run({ "--size", "32x32", "--seconds", "0.2", "-q", m_dir.path().toStdString() }).status, 0);
    // A render of PNG frames into the same folder clears the dead staging folder, while those of a
    // live process and of another host stay.
    EXPECT_FALSE(dir.exists(dead));
    EXPECT_TRUE(dir.exists(kept[0]));
    EXPECT_TRUE(dir.exists(kept[1]));
}

TEST_F(RenderCommand, AWholeSequenceReplacesALongerOneAndAPieceOnlyItsFrames)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("shots"));
    // Makes s_000.png to s_007.png. With the two files below the folder holds 10 entries.
    for (int k = 0; k < 8; ++k) {
        ASSERT_TRUE(writeFile(
            qpath("shots/") + QStringLiteral("s_%1.png").arg(k, 3, 10, QLatin1Char('0')), "old"));
    }
    // The pattern %03d would write frame 12 as s_012.png, so this name with four digits belongs to
    // no frame.
    ASSERT_TRUE(writeFile(qpath("shots/s_0012.png"), "not this pattern's"));
    ASSERT_TRUE(writeFile(qpath("shots/notes.txt"), "mine"));
    const Args base = { "--size", "32x32", "--fps", "10", "--seed", "5" };
    auto with = [&base](Args more) {
        Args args = base;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // A piece writes frames 2 and 3 only.
    Outcome piece = run(with({ "--frames", "2-3", path("shots/s_%03d.png") }));
    ASSERT_EQ(piece.status, 0) << piece.stdErr;
    // The newline right after "frames" shows that a piece reports no removal: frames beyond its
    // range may belong to other pieces.
    EXPECT_NE(piece.stdErr.find("replaced 2 older frames\n"), std::string::npos) << piece.stdErr;
    // Two files were replaced in place, so the count of 10 doesn't change.
    EXPECT_EQ(entries(qpath("shots")).size(), 10);
    EXPECT_EQ(bytesOf(qpath("shots/s_000.png")), QByteArray("old"));
    EXPECT_NE(bytesOf(qpath("shots/s_002.png")), QByteArray("old"));
    // --no-clobber refuses before any work.
    const Outcome refused = run(with({ "-n", "--seconds", "0.5", path("shots/s_%03d.png") }));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.stdErr.find("--no-clobber"), std::string::npos) << refused.stdErr;
    // Frame 0 is still the old one, as the piece didn't cover it and the refused run wrote
    // nothing.
    EXPECT_EQ(bytesOf(qpath("shots/s_000.png")), QByteArray("old"));
    // A whole sequence of 5 frames removes the older 5 ... 7.
    const Outcome whole = run(with({ "--seconds", "0.5", path("shots/s_%03d.png") }));
    ASSERT_EQ(whole.status, 0) << whole.stdErr;
    // 0.5 s at 10 frames per second give frames 0 to 4, which replace five files. The old frames
    // 5, 6 and 7 would otherwise trail behind the new sequence and are removed.
    EXPECT_NE(
        whole.stdErr.find("replaced 5 older frames, removed 3 older frames beyond the last\n"),
        std::string::npos)
        << whole.stdErr;
    // The notes and the file with four digits survive because they don't fit the pattern.
    EXPECT_EQ(entries(qpath("shots")),
        QStringList({ "notes.txt", "s_000.png", "s_001.png", "s_0012.png", "s_002.png", "s_003.png",
            "s_004.png" }));

    // A movie says it replaced one, and -n keeps it.
    ASSERT_TRUE(writeFile(qpath("old.mp4"), "old movie"));
    EXPECT_EQ(run(with({ "-n", "--seconds", "0.2", path("old.mp4") })).status, 2);
    EXPECT_EQ(bytesOf(qpath("old.mp4")), QByteArray("old movie"));
    const Outcome replaced = run(with({ "--seconds", "0.2", path("old.mp4") }));
    ASSERT_EQ(replaced.status, 0);
    EXPECT_NE(replaced.stdErr.find("; replaced an older file\n"), std::string::npos)
        << replaced.stdErr;
}

TEST_F(RenderCommand, AHangUpIsAnInterruptionToo)
{
    Command command({ "--size", "160x120", "--seconds", "600", "--seed", "1", path("hup") });
    for (int i = 0; i < 200; ++i) {
        const QStringList staging
            = QDir(qpath("hup"))
                  .entryList({ QStringLiteral(".starbloom-render-*") }, QDir::Dirs | QDir::Hidden);
        // Waits for a first frame in the staging folder, so there is partial output to clean up.
        if (!staging.isEmpty() && !entries(qpath("hup") + "/" + staging.front()).isEmpty()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    command.signal(SIGHUP);
    // An uncaught SIGHUP would show as 128 + 1 = 129. Getting 130 means the command caught it and
    // ended as it does for SIGINT.
    EXPECT_EQ(command.wait().status, 130);
    EXPECT_FALSE(QFileInfo::exists(qpath("hup")));
}

// The planes FFmpeg's own EXR decoder reads from a file, as floats: G, B, R (and A).
std::vector<float> decodedExr(const std::string& path, bool alpha)
{
    const std::string raw = path + ".raw";
    const std::string command = "ffmpeg -v error -y -i '" + path + "' -pix_fmt "
        + (alpha ? "gbrapf32le" : "gbrpf32le") + " -f rawvideo '" + raw + "'";
    if (std::system(command.c_str()) != 0) {
        // An empty result fails the size check in the caller, so a decoding error doesn't pass
        // unnoticed.
        return {};
    }
    const QByteArray bytes = bytesOf(QString::fromStdString(raw));
    std::vector<float> planes(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    // Copied, because the byte array doesn't promise the alignment that floats need.
    std::memcpy(planes.data(), bytes.constData(), planes.size() * sizeof(float));
    return planes;
}

TEST_F(RenderCommand, ExrFramesHoldTheLightBeyondWhiteInLinearLight)
{
    SetUpLook();
    ASSERT_EQ(run(busyShot(path("hdr_%03d.exr"))).status, 0);
    ASSERT_EQ(run(busyShot(path("ldr_%03d.png"))).status, 0);
    ASSERT_EQ(run(busyShot(path("clear_%03d.exr"), { "--transparent" })).status, 0);
    // Also the length of a plane: green starts at 0, blue at 6144, red at 12288 and alpha at
    // 18432.
    const std::size_t pixels = 96 * 64;
    int above = 0;
    // A few frames spread over the 12 are enough and save decoding the rest.
    for (const char* number : { "004", "008", "011" }) {
        const std::vector<float> hdr = decodedExr(path("hdr_") + number + ".exr", false);
        ASSERT_EQ(hdr.size(), pixels * 3) << number;
        const QImage ldr
            = QImage(qpath("ldr_") + number + ".png").convertToFormat(QImage::Format_RGBX8888);
        // Through the same curve back: encoded, shaped as the display shapes, 8 bits.
        QImage mapped(96, 64, QImage::Format_RGBX8888);
        for (std::size_t i = 0; i < pixels; ++i) {
            // Puts the planes, stored as G, B, R, into the order R, G, B.
            float rgb[3] = { hdr[2 * pixels + i], hdr[i], hdr[pixels + i] };
            for (float& c : rgb) {
                // Counted before the curve is applied, while the values are still linear light. It
                // counts channels, not pixels.
                above += c > 1.0f ? 1 : 0;
                c = starbloom::render::encodeSrgb(c);
            }
            // Works on the three channels together, so it has to follow the loop that encodes
            // them.
            starbloom::particles::softHighlight(rgb);
            uchar* out = mapped.bits() + i * 4;
            for (int c = 0; c < 3; ++c) {
                // Adding 0.5 rounds to the nearest step: 0.5 becomes 128. The clamp keeps the cast
                // within a byte.
                out[c] = static_cast<uchar>(std::clamp(rgb[c], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            // The unused byte matches the 255 in the converted PNG, so it adds nothing to the
            // difference in psnr().
            out[3] = 255;
        }
        EXPECT_GE(psnr(mapped, ldr), 40.0) << number;

        // Transparent: the same light premultiplied, and alpha from it.
        const std::vector<float> clear = decodedExr(path("clear_") + number + ".exr", true);
        ASSERT_EQ(clear.size(), pixels * 4) << number;
        int clearPixels = 0;
        for (std::size_t i = 0; i < pixels; ++i) {
            // Exact equality: asking for alpha must not change the stored light. Index i lies in
            // the green plane, the first in both files.
            EXPECT_EQ(clear[i], hdr[i]);
            const float alpha = clear[3 * pixels + i];
            EXPECT_GE(alpha, 0.0f);
            EXPECT_LE(alpha, 1.0f);
            clearPixels += alpha == 0.0f ? 1 : 0;
        }
        EXPECT_GT(clearPixels, 0);
    }
    // Values above 1 must survive in the file; light cut off at white would leave this at zero.
    EXPECT_GT(above, 0); // where bursts overlap
    const std::string header = shellOutput("ffprobe -v error -show_entries stream=codec_name "
                                           "-of default=nw=1 '"
        + path("hdr_004.exr") + "'");
    EXPECT_NE(header.find("codec_name=exr"), std::string::npos) << header;
}

TEST_F(RenderCommand, SixteenBitPngsAreTheFramesFiner)
{
    SetUpLook();
    ASSERT_EQ(run(busyShot(path("deep"), { "--depth", "16" })).status, 0);
    ASSERT_EQ(run(busyShot(path("flat"))).status, 0);
    ASSERT_EQ(entries(qpath("deep")).size(), 12);
    for (const QString& name : entries(qpath("deep"))) {
        const QImage deep(qpath("deep/") + name);
        // Qt loads a 16-bit colour PNG with four channels of 16 bits, hence 64 bits per pixel,
        // even though the file holds three.
        ASSERT_EQ(deep.depth(), 64) << name.toStdString();
        const QImage flat = QImage(qpath("flat/") + name).convertToFormat(QImage::Format_RGBX8888);
        const QImage rounded = deep.convertToFormat(QImage::Format_RGBX8888);
        // 45 dB allows a mean square error of about 2, so rounding the deep frame to 8 bits must
        // land very close to the ordinary frame.
        EXPECT_GE(psnr(rounded, flat), 45.0) << name.toStdString();
    }
    const std::string probed = shellOutput("ffprobe -v error -show_entries stream=pix_fmt -of "
                                           "default=nw=1 '"
        + path("deep/frame_00003.png") + "'");
    // Three channels of 16 bits, high byte first, as PNG stores them; there is no alpha without
    // --transparent.
    EXPECT_NE(probed.find("pix_fmt=rgb48be"), std::string::npos) << probed;
}

TEST_F(RenderCommand, EncodingOptionsMakeTheStreamsTheyName)
{
    struct Case {
        const char* name;
        Args options;
        // Holds one or more complete lines. Each must end in a newline, or the loop below would
        // skip it.
        const char* expected; // lines ffprobe prints
    };
    for (const Case& c : {
             Case { "ten.mp4", { "--depth", "10" }, "codec_name=h264\nprofile=High 10\n" },
             Case { "hevc.mp4", { "--codec", "hevc", "--depth", "10", "--preset", "fast" },
                 "codec_name=hevc\nprofile=Main 10\ncodec_tag_string=hvc1\n" },
             Case { "hq.mov", { "--prores", "hq" }, "codec_name=prores\nprofile=HQ\n" },
             Case { "xq.mov", { "--prores", "4444xq", "--transparent" },
                 "codec_name=prores\nprofile=XQ\n" },
         }) {
        Args args = { "--size", "64x48", "--fps", "10", "--seconds", "0.5", "--seed", "2", "-q" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(path(c.name));
        const Outcome outcome = run(args);
        ASSERT_EQ(outcome.status, 0) << c.name << ": " << outcome.stdErr;
        const std::string probed = shellOutput("ffprobe -v error -select_streams v:0 "
                                               "-show_entries stream=codec_name,profile,"
                                               "codec_tag_string -of default=nw=1 '"
            + path(c.name) + "'");
        std::string expected = c.expected;
        // Takes the lines one by one, so their order in ffprobe's output doesn't matter. For
        // "codec_name=prores\nprofile=HQ\n" the first newline is at 17, the next search starts at
        // 18, and the loop ends once no newline is left.
        for (std::size_t at = 0, next = 0; (next = expected.find('\n', at)) != std::string::npos;
             at = next + 1) {
            // The line keeps its newline, so "profile=High 10" doesn't match a longer profile name
            // that starts the same way.
            const std::string line = expected.substr(at, next - at + 1);
            EXPECT_NE(probed.find(line), std::string::npos) << c.name << ": " << line << probed;
        }
    }
}

} // namespace
