/*
 * Tests whether a render's destination can be written and builds the sink that writes it.
 * checkOutputWritable() and makeSink() both get a sequence's pattern from patternOf(), so the
 * folder tested is the one the sink is given. Sequences go to a FrameSequenceSink with an encoder
 * count limited by memory; everything else, standard output included, goes to a MovieSink. The
 * check passes no state on to makeSink().
 */
#include "render/Output.h"

#include "render/Footage.h"
#include "render/FramePattern.h"
#include "render/FrameSequenceSink.h"
#include "render/MovieSink.h"

#include "media/LeftoverFiles.h"
#include "particles/WorkerPool.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryFile>

#include <algorithm>

namespace starbloom::render {

namespace {

bool isSequence(OutputKind kind)
{
    return kind == OutputKind::PngSequence || kind == OutputKind::ExrSequence;
}

// Works on the text alone and never asks the disk. Trailing slashes are dropped first, so
// "out/frames/" gives "out"; "frames" gives ".", and both "/frames" and "/" give "/".
std::string parentOf(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const auto slash = trimmed.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// The first two tests only give a more exact message; whether the folder takes files is decided by
// the probe, which its destructor removes on return.
bool writableFolder(const std::string& folder, std::string& error)
{
    const QFileInfo info(QString::fromStdString(folder));
    if (!info.exists()) {
        error = "the folder '" + folder + "' does not exist";
        return false;
    }
    if (!info.isDir()) {
        error = "'" + folder + "' is not a folder";
        return false;
    }
    // A file made and dropped again: permissions, read-only mounts and folders that take no
    // files (as /proc) all show, whoever runs the command.
    QTemporaryFile probe(QString::fromStdString(folder) + QLatin1Char('/')
        + QLatin1String(kRenderStagingPrefix) + leftoverOwnerTag() + QStringLiteral(".XXXXXX"));
    if (!probe.open()) {
        error = "cannot write into the folder '" + folder + "'";
        return false;
    }
    return true;
}

// Text that parses as a pattern is still taken as a folder when a folder of that name exists or
// when it ends in a slash. Text that does not parse is a folder as well.
FramePattern patternOf(const RenderOptions& options)
{
    if (auto pattern = FramePattern::parse(options.output, nullptr); pattern
        && !QFileInfo(QString::fromStdString(options.output)).isDir()
        && options.output.back() != '/') {
        return *pattern;
    }
    return FramePattern::inFolder(options.output);
}

// One encoder per core, but no more frames in flight than fit in about 768 MiB: each
// encoder holds one frame and may have one waiting, 4 bytes a pixel; a high-range frame
// also carries its light (16 bytes) and is encoded through float and 16-bit copies of it
// (about 24 bytes more while it is written).
int pngEncoders(const RenderOptions& options)
{
    constexpr double kBudgetBytes = 768.0 * 1024 * 1024;
    const bool highRange = options.outputKind == OutputKind::ExrSequence || options.depth == 16;
    const double pixels = static_cast<double>(options.width) * options.height;
    // For 1920 x 1080, 2073600 pixels, an 8-bit frame needs 8 bytes a pixel, about 16.6 million
    // bytes per encoder, so 48 fit. A high-range frame needs 64 bytes a pixel, and 6 fit.
    const double perEncoder = pixels * (highRange ? 2 * 20.0 + 24.0 : 2 * 4.0);
    // At least 1 even when a single frame exceeds the budget; std::clamp() below also needs its
    // upper limit not to be under its lower one. A thread count given in the options is held to
    // the same limit.
    const int byMemory = std::max(1, static_cast<int>(kBudgetBytes / perEncoder));
    const int cores
        = options.threads > 0 ? options.threads : particles::WorkerPool::availableCores();
    return std::clamp(cores, 1, byMemory);
}

// With --no-clobber, the first file of the output that exists already, or an empty string.
std::string existingOutput(const RenderOptions& options)
{
    if (!isSequence(options.outputKind)) {
        return QFileInfo::exists(QString::fromStdString(options.output)) ? options.output
                                                                         : std::string();
    }
    const FramePattern pattern = patternOf(options);
    const QDir folder(QString::fromStdString(pattern.folder()));
    const long long first = options.firstFrame();
    // Inclusive: 50 frames from 100 end at 149.
    const long long last = first + options.frameCount() - 1;
    // Lists the folder once and turns each name back into a frame number. Hidden and system
    // entries are included, so a folder or a broken link bearing a frame's name counts as existing
    // too. A missing folder lists nothing.
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
        const auto frame = pattern.frameOf(name.toStdString());
        if (frame && *frame >= first && *frame <= last) {
            return folder.filePath(name).toStdString();
        }
    }
    return {};
}

} // namespace

bool checkOutputWritable(const RenderOptions& options, std::string& error)
{
    if (options.outputKind == OutputKind::StandardOutput) {
        return true;
    }
    if (options.noClobber) {
        if (const std::string existing = existingOutput(options); !existing.empty()) {
            error = "'" + existing + "' exists and --no-clobber keeps it";
            return false;
        }
    }
    if (!isSequence(options.outputKind)) {
        // The probe tests only the parent folder, so a folder standing at the movie's own path has
        // to be caught here.
        if (QFileInfo(QString::fromStdString(options.output)).isDir()) {
            error = "'" + options.output + "' is a folder";
            return false;
        }
        return writableFolder(parentOf(options.output), error);
    }
    const std::string folder = patternOf(options).folder();
    if (!QFileInfo::exists(QString::fromStdString(folder))) {
        // Created at the start of the render, inside an existing folder.
        return writableFolder(parentOf(folder), error);
    }
    return writableFolder(folder, error);
}

std::unique_ptr<FrameSink> makeSink(
    const RenderOptions& options, const std::atomic<bool>* cancel, particles::Highlights highlights)
{
    if (!isSequence(options.outputKind)) {
        VideoWriterOptions video = options.videoOptions();
        // The ban on replacing is handed to the sink as well, because a file can still appear
        // after checkOutputWritable() has looked.
        video.replaceExisting = !options.noClobber;
        return std::make_unique<MovieSink>(options.output, video, options.width, options.height,
            options.rate, options.transparent, cancel);
    }
    auto sink = std::make_unique<FrameSequenceSink>(patternOf(options), options.width,
        options.height, options.transparent, pngEncoders(options));
    // A render with a range is a piece of the footage, so it must not be marked whole, or
    // finishing would remove frames numbered beyond it. These setters have to run before open(),
    // which is left to the caller.
    sink->setNumbering(options.firstFrame(), !options.range.has_value());
    sink->setNoClobber(options.noClobber);
    if (options.outputKind == OutputKind::ExrSequence || options.depth == 16) {
        const particles::Color black { 0.0f, 0.0f, 0.0f, 1.0f };
        // Transparent frames are made over black because their alpha comes from the brightness of
        // the light: a background colour mixed in would give empty pixels some opacity. An 8-bit
        // PNG sequence skips this and keeps the sink's default format.
        sink->setFormat(options.outputKind == OutputKind::ExrSequence ? SequenceFormat::Exr
                                                                      : SequenceFormat::Png16,
            options.transparent ? black : options.background, highlights);
    }
    return sink;
}

} // namespace starbloom::render
