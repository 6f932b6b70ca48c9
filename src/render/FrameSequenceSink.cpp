/*
 * Writes a numbered picture sequence with several encoder threads, and moves the frames into the
 * target folder only after all of them are encoded. open() makes the staging folder and starts the
 * threads, append() and appendLight() queue copies of the frames, and finish() or abort() ends the
 * work. m_mutex guards the queue, the spare buffers, the first failure and the stop flag while the
 * threads run; m_changed wakes the encoders and a waiting append alike. The threads read the
 * format, size and pattern without a lock, so these must be settled before open().
 */
#include "render/FrameSequenceSink.h"

#include "media/LeftoverFiles.h"
#include "media/PictureWriter.h"
#include "render/HighRangeFrames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <utility>

namespace starbloom::render {

FrameSequenceSink::FrameSequenceSink(
    FramePattern pattern, int width, int height, bool alpha, int encoders)
    : m_pattern(std::move(pattern))
    , m_width(width)
    , m_height(height)
    , m_alpha(alpha)
    , m_encoderCount(std::max(1, encoders))
{
}

// Call this before the first frame: append gives out numbers from firstNumber, and finish()
// computes the same names again from it.
void FrameSequenceSink::setNumbering(long long firstNumber, bool whole)
{
    m_firstNumber = firstNumber;
    m_whole = whole;
}

FrameSequenceSink::~FrameSequenceSink()
{
    // finish() and abort() both clear m_staging, so if it is still set here the sequence was left
    // unfinished and its files must go.
    if (m_staging) {
        abort();
    }
    stopEncoders();
}

void FrameSequenceSink::encodeLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            // The queue is looked at before the stop flag matters, so a stopping encoder first
            // drains the waiting frames. finish() relies on this.
            if (m_jobs.empty()) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // A place in the queue is free. Encoders and the appending thread wait on the same
        // condition variable, so waking just one could wake the wrong one.
        m_changed.notify_all();
        const QString path
            = m_staging->filePath(QString::fromStdString(m_pattern.fileName(job.frame)));
        // Encoding runs without the lock, so the encoders work side by side.
        const EncodeResult result = writeFrame(job, path);
        std::lock_guard lock(m_mutex);
        if (!result.ok && m_failure.empty()) {
            m_failure = result.reason.toStdString();
        }
        // The buffers go back with their memory still allocated, for appendLight() to fill again.
        m_spare.push_back(Buffers { std::move(job.rgba), std::move(job.light) });
    }
}

EncodeResult FrameSequenceSink::writeFrame(const Job& job, const QString& path) const
{
    if (m_format == SequenceFormat::Png) {
        // QImage only refers to these pixels, so job must outlive it. The RGBX format makes the
        // fourth byte count as opaque.
        const QImage image(job.rgba.data(), m_width, m_height, static_cast<qsizetype>(m_width) * 4,
            m_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
        return writePicture(image, path, PictureFormat::Png, 1.0f);
    }
    HighRangeFrame frame;
    frame.light = job.light.data();
    frame.width = m_width;
    frame.height = m_height;
    frame.transparent = m_alpha;
    frame.background = m_background;
    frame.highlights = m_highlights;
    std::string why;
    const bool written = m_format == SequenceFormat::Exr ? writeExr(frame, path, why)
                                                         : writePng16(frame, path, why);
    return written ? EncodeResult::success() : EncodeResult::failure(QString::fromStdString(why));
}

void FrameSequenceSink::setFormat(
    SequenceFormat format, particles::Color background, particles::Highlights highlights)
{
    m_format = format;
    m_background = background;
    m_highlights = highlights;
}

void FrameSequenceSink::stopEncoders()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so an encoder that has just tested its wait condition cannot miss
        // the wake-up that follows.
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& encoder : m_encoders) {
        encoder.join();
    }
    m_encoders.clear();
    // With the threads joined no lock is needed; the reset lets encoders started later wait for
    // work instead of leaving at once.
    m_stopping = false;
}

bool FrameSequenceSink::takeFailure(std::string& error)
{
    std::lock_guard lock(m_mutex);
    if (m_failure.empty()) {
        return false;
    }
    // The failure is copied and not cleared, so once a frame has failed, later appends and
    // finish() fail with the same reason.
    error = m_failure;
    return true;
}

bool FrameSequenceSink::open(std::string& error)
{
    const QString folder = QString::fromStdString(m_pattern.folder());
    const QFileInfo info(folder);
    if (!info.exists()) {
        const QByteArray name = QFile::encodeName(folder);
        // mkdir() makes the last level only, so a missing parent folder is an error.
        // m_createdFolder is set just when the folder is ours, for abort() to remove.
        if (::mkdir(name.constData(), 0777) == 0) {
            m_createdFolder = true;
        } else if (errno != EEXIST || !QFileInfo(folder).isDir()) {
            error
                = "cannot create the folder '" + m_pattern.folder() + "': " + std::strerror(errno);
            return false;
        }
        // EEXIST: a piece rendered at the same time made it a moment ago; it is theirs.
    } else if (!info.isDir()) {
        error = "'" + m_pattern.folder() + "' is not a folder";
        return false;
    }
    // A render or recording killed on this host earlier left its staging folder here.
    removeLeftovers(folder, LeftoverKind::RenderStaging);
    // Staging lies inside the target folder so that the frames can be renamed into place: rename()
    // does not work across file systems.
    m_staging = std::make_unique<QTemporaryDir>(folder + QLatin1Char('/')
        + QLatin1String(kRenderStagingPrefix) + leftoverOwnerTag() + QStringLiteral(".XXXXXX"));
    if (!m_staging->isValid()) {
        error = "cannot write into the folder '" + m_pattern.folder() + "'";
        m_staging.reset();
        abort();
        return false;
    }
    for (int i = 0; i < m_encoderCount; ++i) {
        m_encoders.emplace_back([this] { encodeLoop(); });
    }
    return true;
}

bool FrameSequenceSink::append(const std::uint8_t* rgba, std::string& error)
{
    return appendLight(rgba, nullptr, error);
}

bool FrameSequenceSink::appendLight(
    const std::uint8_t* rgba, const float* light, std::string& error)
{
    // Encoding fails in the background, so the error of an earlier frame comes out here or in
    // finish().
    if (takeFailure(error)) {
        return false;
    }
    const std::size_t pixels = static_cast<std::size_t>(m_width) * m_height;
    Job job;
    job.frame = m_firstNumber + m_frames++;
    {
        std::unique_lock lock(m_mutex);
        // One waiting frame per encoder at most.
        m_changed.wait(lock, [this] { return m_jobs.size() < m_encoders.size(); });
        if (!m_spare.empty()) {
            job.rgba = std::move(m_spare.back().rgba);
            job.light = std::move(m_spare.back().light);
            m_spare.pop_back();
        }
    }
    // A copy, so the caller may reuse its pixels as soon as this returns.
    job.rgba.assign(rgba, rgba + pixels * 4);
    if (wantsLight() && light != nullptr) {
        job.light.assign(light, light + pixels * 4);
    } else if (wantsLight()) {
        error = "a high-range frame came without its light";
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
    return true;
}

bool FrameSequenceSink::moveFramesIntoPlace(std::string& error)
{
    const std::string folder = m_pattern.folder();
    for (long long k = 0; k < m_frames; ++k) {
        const std::string name = m_pattern.fileName(m_firstNumber + k);
        const std::string from = m_staging->filePath(QString::fromStdString(name)).toStdString();
        const std::string to = folder + "/" + name;
        struct stat existing { };
        // lstat() does not follow links, so a symbolic link of this name counts as replaced too,
        // as rename() replaces the link and not its target.
        const bool replacing = ::lstat(to.c_str(), &existing) == 0;
        // rename() replaces an older frame of the same name in one step.
        const int moved = m_noClobber
            ? ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE)
            : std::rename(from.c_str(), to.c_str());
        if (moved != 0) {
            error = "cannot move '" + name + "' into '" + folder + "': " + std::strerror(errno);
            // Frames already moved belong to the failed render: take them back out.
            for (long long j = 0; j < k; ++j) {
                std::remove((folder + "/" + m_pattern.fileName(m_firstNumber + j)).c_str());
            }
            return false;
        }
        m_replaced += replacing ? 1 : 0;
    }
    return true;
}

void FrameSequenceSink::removeOlderFramesBeyond()
{
    const long long last = m_firstNumber + m_frames - 1;
    QDir folder(QString::fromStdString(m_pattern.folder()));
    // Hidden names are listed as well, since a pattern's prefix may begin with a dot.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const auto frame = m_pattern.frameOf(name.toStdString());
        // Only names the pattern itself would write count. With 100 frames from number 0 the last
        // is 99, so frame 100 goes and 99 stays.
        if (frame && *frame > last && folder.remove(name)) {
            ++m_removedBeyond;
        }
    }
}

bool FrameSequenceSink::finish(std::string& error)
{
    // The threads must be joined first: only then are the last files complete and their failures
    // known.
    stopEncoders();
    if (takeFailure(error)) {
        abort();
        return false;
    }
    if (!moveFramesIntoPlace(error)) {
        abort();
        return false;
    }
    // Older frames go only after each new one is in place, so a failed render does not cost them.
    // For a piece of a sequence, later numbers may belong to other pieces.
    if (m_whole) {
        removeOlderFramesBeyond();
    }
    // Removes the staging folder and marks the sequence as done, so the destructor does not abort
    // it.
    m_staging.reset();
    return true;
}

// Gives, for example, "replaced 3 older frames, removed 1 older frame beyond the last", or an
// empty string when no older file was touched.
std::string FrameSequenceSink::finishNote() const
{
    std::string note;
    if (m_replaced > 0) {
        note = "replaced " + std::to_string(m_replaced) + " older frame"
            + (m_replaced == 1 ? "" : "s");
    }
    if (m_removedBeyond > 0) {
        note += (note.empty() ? "removed " : ", removed ") + std::to_string(m_removedBeyond)
            + " older frame" + (m_removedBeyond == 1 ? "" : "s") + " beyond the last";
    }
    return note;
}

void FrameSequenceSink::abort()
{
    {
        // Frames not started yet are dropped; those being encoded finish first.
        std::lock_guard lock(m_mutex);
        m_jobs.clear();
    }
    // The encoders write into the staging folder and read m_staging, so they must have ended
    // before it is cleared.
    stopEncoders();
    m_staging.reset(); // removes the staging folder with its frames
    if (m_createdFolder) {
        // rmdir() removes an empty folder only, so it must follow the staging folder's removal,
        // and files that others put there keep the folder alive.
        QDir().rmdir(QString::fromStdString(m_pattern.folder()));
        m_createdFolder = false;
    }
    m_frames = 0;
}

} // namespace starbloom::render
