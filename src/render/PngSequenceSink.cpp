/*
 * Writes each RGBA frame as a numbered PNG into a hidden staging folder and moves the whole set
 * into place at the end. open() must succeed before append(), which writes straight into the
 * staging folder that open() made. finish() renames the frames one by one and then drops the
 * staging folder, while abort() deletes it along with its frames. A set m_staging marks a render
 * still under way, which is how the destructor knows that it has to clean up.
 */
#include "render/PngSequenceSink.h"

#include "media/PictureWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace starbloom::render {

PngSequenceSink::PngSequenceSink(FramePattern pattern, int width, int height, bool alpha)
    : m_pattern(std::move(pattern))
    , m_width(width)
    , m_height(height)
    , m_alpha(alpha)
{
}

PngSequenceSink::~PngSequenceSink()
{
    if (m_staging) {
        abort();
    }
}

bool PngSequenceSink::open(std::string& error)
{
    const QString folder = QString::fromStdString(m_pattern.folder());
    const QFileInfo info(folder);
    if (!info.exists()) {
        if (!QDir().mkdir(folder)) {
            error = "cannot create the folder '" + m_pattern.folder() + "'";
            return false;
        }
        m_createdFolder = true;
    } else if (!info.isDir()) {
        error = "'" + m_pattern.folder() + "' is not a folder";
        return false;
    }
    // Staging inside the target folder keeps both on one file system, where rename() needs no
    // copying.
    m_staging
        = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/.starbloom-render-XXXXXX"));
    if (!m_staging->isValid()) {
        error = "cannot write into the folder '" + m_pattern.folder() + "'";
        m_staging.reset();
        // m_staging is already empty here, so this call serves to remove a folder that mkdir()
        // made above.
        abort();
        return false;
    }
    return true;
}

bool PngSequenceSink::append(const std::uint8_t* rgba, std::string& error)
{
    // QImage wraps the caller's pixels without copying them, so rgba must stay valid until
    // writePicture() returns. RGBX ignores the fourth byte.
    const QImage image(rgba, m_width, m_height, static_cast<qsizetype>(m_width) * 4,
        m_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    const QString path = m_staging->filePath(QString::fromStdString(m_pattern.fileName(m_frames)));
    const EncodeResult result = writePicture(image, path, PictureFormat::Png, 1.0f);
    if (!result.ok) {
        error = result.reason.toStdString();
        return false;
    }
    ++m_frames;
    return true;
}

bool PngSequenceSink::finish(std::string& error)
{
    const std::string folder = m_pattern.folder();
    for (long long k = 0; k < m_frames; ++k) {
        const std::string name = m_pattern.fileName(k);
        const std::string from = m_staging->filePath(QString::fromStdString(name)).toStdString();
        const std::string to = folder + "/" + name;
        // rename() replaces an older frame of the same name in one step.
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            error = "cannot move '" + name + "' into '" + folder + "': " + std::strerror(errno);
            // Frames already moved belong to the failed render: take them back out.
            for (long long j = 0; j < k; ++j) {
                std::remove((folder + "/" + m_pattern.fileName(j)).c_str());
            }
            abort();
            return false;
        }
    }
    m_staging.reset();
    return true;
}

void PngSequenceSink::abort()
{
    m_staging.reset(); // removes the staging folder with its frames
    if (m_createdFolder) {
        // rmdir() removes only an empty folder, so the staging folder has to go first, and files
        // from elsewhere keep the folder in place.
        QDir().rmdir(QString::fromStdString(m_pattern.folder()));
        m_createdFolder = false;
    }
    m_frames = 0;
}

} // namespace starbloom::render
