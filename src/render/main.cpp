// starbloom-render: fireworks footage without a window.

#include "media/Backdrop.h"
#include "render/Footage.h"
#include "render/FootageSound.h"
#include "render/LookFile.h"
#include "render/MovieSink.h"
#include "render/Output.h"
#include "render/RenderJob.h"
#include "render/RenderOptions.h"
#include "starbloom_version.h"

#include <QFileInfo>
#include <QImage>
#include <QString>

#include <array>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace sr = starbloom::render;
namespace sp = starbloom::particles;

// Exit statuses: 1 for work that failed, 2 for a command line, look, backdrop or output path that
// can't be used, and 130, the shell's 128 plus SIGINT's 2. An interrupted run returns 130 for
// SIGTERM and SIGHUP too.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

// Set by the signal handler and polled by the work through the pointers handed to the sink, the
// footage, the job and the WAV writer. It is never cleared, so once set it also tells an
// interruption from a failure.
std::atomic<bool> g_interrupted { false };

// Ctrl+C, kill, and a closed terminal or dropped connection.
constexpr std::array<int, 3> kStopSignals { SIGINT, SIGTERM, SIGHUP };

// The --backdrop picture fitted to the frame, or false and a reason.
bool loadBackdrop(
    const sr::RenderOptions& options, std::vector<std::uint8_t>& out, std::string& why)
{
    const QString path = QString::fromStdString(options.backdrop);
    // The decoders' own complaints (libpng writes to stderr itself) would add lines to the
    // one this command gives; nothing else runs yet.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Text still buffered must leave before descriptor 2 is switched, or it would land in
    // /dev/null.
    std::fflush(stderr);
    // Descriptor 2 itself is redirected, because a library's own writes bypass the Qt handler. The
    // switch happens only when both calls succeed: without the saved copy there would be no way
    // back.
    const int savedErr = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedErr >= 0 && null >= 0) {
        ::dup2(null, STDERR_FILENO);
    }
    if (null >= 0) {
        ::close(null);
    }
    const DecodedBackdrop decoded = BackdropReader::read(path);
    // This flush comes before the restore, so that buffered decoder messages still go to
    // /dev/null.
    std::fflush(stderr);
    if (savedErr >= 0) {
        ::dup2(savedErr, STDERR_FILENO);
        ::close(savedErr);
    }
    qInstallMessageHandler(previous);
    // An oversized picture gets its own message because its dimensions are known; the limit is
    // shown in whole megapixels, rounded down.
    if (decoded.outcome == DecodedBackdrop::Outcome::TooLarge) {
        why = "--backdrop '" + options.backdrop + "' is " + std::to_string(decoded.size.width())
            + " x " + std::to_string(decoded.size.height()) + " pixels, more than the "
            + std::to_string(BackdropReader::kMaxPixels / 1'000'000)
            + " megapixels a backdrop may have";
        return false;
    }
    if (decoded.outcome != DecodedBackdrop::Outcome::Read) {
        why = "--backdrop '" + options.backdrop + "' could not be read as a picture";
        return false;
    }
    const sr::SceneScale scale = sr::SceneScale::forFrame(options.width, options.height);
    const QImage frame = backdropFrame(decoded.image, QSize(options.width, options.height),
        options.backdropFit, options.backdropDim, scale.pixelsPerPoint);
    if (frame.isNull()) {
        why = "--backdrop '" + options.backdrop + "' could not be fitted to the frame";
        return false;
    }
    // Four bytes per pixel with no gaps between rows: 1920 x 1080 takes 8,294,400 bytes.
    out.resize(
        static_cast<std::size_t>(options.width) * static_cast<std::size_t>(options.height) * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(options.width) * 4;
    // Rows are copied one at a time through constScanLine, so padding at the end of an image row
    // would not reach the packed buffer. The frame must be as wide as the options say and no
    // taller.
    for (int y = 0; y < frame.height(); ++y) {
        std::memcpy(
            out.data() + static_cast<std::size_t>(y) * rowBytes, frame.constScanLine(y), rowBytes);
    }
    return true;
}

// Does only what is allowed inside a signal handler: it stores a flag and resets the handlers. The
// cleanup and the message are left to the code that polls the flag.
extern "C" void onInterrupt(int)
{
    g_interrupted = true;
    // A second signal ends the program at once.
    for (const int stop : kStopSignals) {
        std::signal(stop, SIG_DFL);
    }
}

// Hands the status back so that callers can report and leave in one statement.
int fail(int status, const std::string& message)
{
    std::fprintf(stderr, "starbloom-render: %s\n", message.c_str());
    return status;
}

std::shared_ptr<const sp::Sprite> loadSparkSprite()
{
    QImage image(QStringLiteral(":/images/tspark.png"), "PNG");
    if (image.isNull()) {
        return nullptr;
    }
    // RGBA8888 fixes the byte order as red, green, blue, alpha on every machine; bytesPerLine
    // passes on the real row stride.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    return sp::Sprite::fromRgba8(
        image.width(), image.height(), image.constBits(), image.bytesPerLine());
}

// The seed, a rounded start and the encoding, before the progress.
void describe(const sr::RenderOptions& options)
{
    std::fprintf(stderr, "starbloom-render: seed %llu (--seed %llu renders these frames again)\n",
        static_cast<unsigned long long>(options.seed),
        static_cast<unsigned long long>(options.seed));
    if (options.startRounded()) {
        std::fprintf(stderr,
            "starbloom-render: --start %g is between frames; starting at frame %lld (%.6f s)\n",
            options.startAsked, options.startFrame, options.rate.timeOf(options.startFrame));
    }
    // Numbers are those of the footage, not of the display: a range of 10 to 19 has first 10 and
    // count 10, so the last is 10 + 10 - 1 = 19.
    const long long first = options.firstFrame();
    const std::string shutter = options.shutterDegrees > 0
        ? ", shutter " + std::to_string(std::lround(options.shutterDegrees)) + " degrees"
        : std::string();
    std::fprintf(stderr, "starbloom-render: frames %lld-%lld, %dx%d at %s fps%s, %s\n", first,
        first + options.frameCount() - 1, options.width, options.height,
        options.rate.text().c_str(), shutter.c_str(), options.encodingSummary().c_str());
}

std::uint64_t randomSeed()
{
    std::random_device device;
    // Two draws fill the upper and lower halves. The cast comes before the shift because shifting
    // a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// Seconds of the footage rendered.
double lengthOf(const sr::RenderOptions& options)
{
    // The cast makes the whole calculation floating point. With rate.frames 30000 and rate.seconds
    // 1001, 300 frames last 300 x 1001 / 30000 = 10.01 s.
    return static_cast<double>(options.frameCount()) * options.rate.seconds / options.rate.frames;
}

// --sound-only: the sound track (and the cues) without drawing a frame.
int soundOnly(const sr::RenderOptions& options, const sp::EmitterLook& look)
{
    sr::Footage::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.rate = options.rate;
    settings.startFrame = options.startFrame;
    settings.seed = options.seed;
    settings.look = look;
    settings.threads = 1;
    for (const int stop : kStopSignals) {
        std::signal(stop, onInterrupt);
    }
    // No sprite is needed, since no frame is drawn here.
    const sr::Footage footage(settings, nullptr);
    // The two offsets add up: at 30 fps, --start 2 skips 60 display frames, and a range beginning
    // at 15 then starts the sound at display frame 75.
    sr::FootageSound sound(
        footage, options.startFrame + options.firstFrame(), options.soundDistanceMetres);
    std::string error;
    // False covers both an interruption and a failure; the flag decides which status and message
    // to give.
    if (!sound.writeWav(options.soundOnly, options.frameCount(), &g_interrupted, error)) {
        return g_interrupted ? fail(kExitInterrupted, "interrupted; nothing was written")
                             : fail(kExitFailed, error);
    }
    // The cues are read only after the sound has been worked through for every frame.
    if (!options.cues.empty()
        && !sr::writeCues(sound.cues(), lengthOf(options), footage.scale(), options.height,
            options.cues, error)) {
        return fail(kExitFailed, error);
    }
    if (!options.quiet) {
        std::fprintf(stderr, "starbloom-render: wrote %.3f s of sound to %s\n", lengthOf(options),
            options.soundOnly.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    sr::ParseResult parsed = sr::parseArguments(arguments);
    switch (parsed.action) {
    case sr::ParseResult::Action::Help:
        std::fputs(sr::helpText().c_str(), stdout);
        return 0;
    case sr::ParseResult::Action::Version:
        std::printf("starbloom-render %s\n", STARBLOOM_VERSION);
        return 0;
    case sr::ParseResult::Action::Error:
        return fail(kExitUsage, parsed.error);
    case sr::ParseResult::Action::Render:
        break;
    }
    // Not const, because a seed that was not given is filled in below.
    sr::RenderOptions& options = parsed.options;

    // Stays as constructed when neither stored settings nor a look file is asked for.
    sp::EmitterLook look;
    std::string error;
    if (options.lookSource == sr::LookSource::StoredSettings) {
        auto stored = sr::storedLook(&error);
        if (!stored) {
            return fail(kExitUsage, error);
        }
        look = *stored;
    } else if (options.lookSource == sr::LookSource::LookFile) {
        auto read = sr::LookFile::read(options.lookFile, &error);
        if (!read) {
            return fail(kExitUsage, error);
        }
        look = *read;
    }
    // Comes before the output checks, so printing a look needs no usable output path.
    if (options.printLook) {
        std::fputs(sr::LookFile::format(look).c_str(), stdout);
        return 0;
    }

    // Leaves before the terminal, output, backdrop and sprite steps, which matter only for
    // pictures.
    if (!options.soundOnly.empty()) {
        if (!options.seedGiven) {
            options.seed = randomSeed();
        }
        if (!options.quiet) {
            std::fprintf(stderr,
                "starbloom-render: seed %llu (--seed %llu makes this sound again)\n",
                static_cast<unsigned long long>(options.seed),
                static_cast<unsigned long long>(options.seed));
        }
        return soundOnly(options, look);
    }
    if (options.outputKind == sr::OutputKind::StandardOutput && ::isatty(STDOUT_FILENO) != 0) {
        // Megabytes of raw pictures would only garble the terminal.
        return fail(
            kExitUsage, "standard output is a terminal: pipe it into a program (-o - | ffplay -)");
    }
    // Checked before the backdrop is decoded and anything is rendered, so a bad path is reported
    // early.
    if (!sr::checkOutputWritable(options, error)) {
        return fail(kExitUsage, error);
    }
    std::vector<std::uint8_t> backdrop;
    if (!options.backdrop.empty() && !loadBackdrop(options, backdrop, error)) {
        return fail(kExitUsage, error);
    }
    // An explicit --highlights wins, then the stored preference if the look is stored too, then
    // Soft.
    sp::Highlights highlights = sp::Highlights::Soft;
    if (options.highlights) {
        highlights = *options.highlights;
    } else if (options.lookSource == sr::LookSource::StoredSettings) {
        highlights = sr::storedHighlights();
    }
    std::unique_ptr<sr::FrameSink> sink = sr::makeSink(options, &g_interrupted, highlights);
    auto sprite = loadSparkSprite();
    if (!sprite) {
        return fail(kExitFailed, "the spark image could not be decoded");
    }
    // Drawn before describe and the footage settings, so the seed printed is the one used.
    if (!options.seedGiven) {
        options.seed = randomSeed();
    }
    if (!options.quiet) {
        describe(options);
    }

    sr::Footage::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.rate = options.rate;
    settings.startFrame = options.startFrame;
    settings.shutterDegrees = options.shutterDegrees;
    settings.seed = options.seed;
    settings.look = look;
    // A transparent render ignores the chosen background and starts from black; the job is told
    // about transparency separately.
    settings.background
        = options.transparent ? sp::Color { 0.0f, 0.0f, 0.0f, 1.0f } : options.background;
    settings.threads = options.threads;
    settings.highlights = highlights;
    settings.backdrop = std::move(backdrop);
    settings.interrupt = &g_interrupted;

    // Until here a stop signal has its default effect and ends the program at once; from here on
    // the work stops by polling the flag.
    for (const int stop : kStopSignals) {
        std::signal(stop, onInterrupt);
    }

    sr::Footage footage(settings, sprite);
    const long long firstDisplayFrame = options.startFrame + options.firstFrame();
    std::unique_ptr<sr::FootageSound> sound;
    // Cues alone also need the sound object, even though no sound is written.
    if (options.sound || !options.cues.empty()) {
        sound = std::make_unique<sr::FootageSound>(
            footage, firstDisplayFrame, options.soundDistanceMetres);
    }
    const bool pngFrames = options.outputKind == sr::OutputKind::PngSequence
        || options.outputKind == sr::OutputKind::ExrSequence;
    if (options.sound && !pngFrames) {
        // The cast is unchecked: it relies on makeSink returning a MovieSink for every kind that
        // gets here. The sink receives a plain pointer, so the sound must outlive the run, and it
        // must be set before the run starts.
        static_cast<sr::MovieSink&>(*sink).setSound(sound.get());
    }
    sr::RenderJob job(footage, *sink, options.frameCount(), options.transparent);
    job.setFirstFrame(options.firstFrame());
    if (!options.quiet) {
        job.setProgress(stderr, ::isatty(STDERR_FILENO) != 0);
    }
    job.setInterruptFlag(&g_interrupted);
    const sr::RenderJob::Result result = job.run();
    if (result.outcome == sr::RenderJob::Outcome::Done && sound) {
        // PNG frames get their sound beside them once they are all written.
        if (options.sound && pngFrames) {
            const std::string wav = sr::wavBesideFrames(
                options.output, QFileInfo(QString::fromStdString(options.output)).isDir());
            if (!sound->writeWav(wav, options.frameCount(), &g_interrupted, error)) {
                // The frames are complete by now, so the message speaks of the sound alone.
                return g_interrupted
                    ? fail(kExitInterrupted, "interrupted; the sound was not written")
                    : fail(kExitFailed, error);
            }
            if (!options.quiet) {
                std::fprintf(stderr, "starbloom-render: wrote the sound to %s\n", wav.c_str());
            }
        } else if (!options.sound) {
            // With cues but no sound, nothing has worked through the frames, so skip does it
            // before the cues are read. A movie with sound takes neither branch, since its sink
            // was given the sound for the run.
            sound->skip(options.frameCount());
        }
        if (!options.cues.empty()
            && !sr::writeCues(sound->cues(), lengthOf(options), footage.scale(), options.height,
                options.cues, error)) {
            return fail(kExitFailed, error);
        }
    }
    switch (result.outcome) {
    case sr::RenderJob::Outcome::Done:
        if (!options.quiet) {
            const std::string note = sink->finishNote();
            // The joined note is a temporary that lives until the end of this statement, long
            // enough for fprintf to read it.
            std::fprintf(stderr, "starbloom-render: wrote %lld frames to %s%s\n", result.frames,
                options.output == "-" ? "standard output" : options.output.c_str(),
                note.empty() ? "" : ("; " + note).c_str());
        }
        return 0;
    case sr::RenderJob::Outcome::Interrupted:
        return fail(kExitInterrupted, "interrupted; nothing was written");
    case sr::RenderJob::Outcome::Failed:
        break;
    }
    return fail(kExitFailed, result.error);
}
