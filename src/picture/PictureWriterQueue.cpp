#include "picture/PictureWriterQueue.h"

#include "media/PictureWriter.h"
#include "picture/PictureName.h"

#include <QMutexLocker>
#include <QtDebug>

PictureWriterQueue::PictureWriterQueue()
{
    // One thread: files appear in the order of the commands.
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("PictureWriter"));
}

PictureWriterQueue::~PictureWriterQueue()
{
    // Before the members go: the jobs use the reservation set.
    m_pool.waitForDone();
}

void PictureWriterQueue::write(const QImage& image, const QString& firstPath, PictureFormat format,
    float compressionFactor, NextPath nextPath)
{
    reserve(firstPath);
    // QImage is implicitly shared and reentrant: the copy travels without copying pixels.
    m_pool.start([this, image, firstPath, format, compressionFactor, nextPath] {
        QString path = firstPath;
        EncodeResult result
            = writePicture(image, path, format, compressionFactor, ExistingFile::Keep);
        // The no-replace move met a file that another writer put there: the next number.
        for (int tries = 1;
             !result.ok && nextPath && PictureName::isTaken(path) && tries < kMaxNameTries;
             ++tries) {
            const QString next = nextPath();
            release(path);
            path = next;
            reserve(path);
            result = writePicture(image, path, format, compressionFactor, ExistingFile::Keep);
        }
        if (!result.ok) {
            qWarning().noquote() << "Picture not saved:" << result.reason;
            if (m_failed) {
                m_failed(path, result.reason);
            }
        }
        release(path);
    });
}

void PictureWriterQueue::setFailureHandler(FailureHandler handler)
{
    // Set before the first picture is queued; the jobs read it without a lock.
    m_pool.waitForDone();
    m_failed = std::move(handler);
}

bool PictureWriterQueue::isReserved(const QString& path) const
{
    const QMutexLocker lock(&m_mutex);
    return m_reserved.contains(path);
}

void PictureWriterQueue::waitForDone()
{
    m_pool.waitForDone();
}

void PictureWriterQueue::reserve(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    m_reserved.insert(path);
}

void PictureWriterQueue::release(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    m_reserved.remove(path);
}
