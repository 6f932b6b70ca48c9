/*
 * Hands pictures from the calling thread to one worker that encodes and writes them. write
 * reserves the path, queues a job and starts the thread on first use; run takes jobs from the
 * front, retries under new names and reports failures. One mutex guards the jobs, the flags and
 * the reserved paths. It is not held while a picture is encoded, so queuing and isReserved need
 * not wait for a slow one.
 */
#include "picture/PictureWriterQueue.h"

#include "media/PictureWriter.h"
#include "picture/PictureName.h"

#include <QtDebug>

#include <utility>

PictureWriterQueue::PictureWriterQueue() = default;

PictureWriterQueue::~PictureWriterQueue()
{
    waitForDone();
    {
        const std::lock_guard lock(m_mutex);
        // run returns only when no job is left and this flag is set; without it the join below
        // would wait forever.
        m_closing = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void PictureWriterQueue::write(const QImage& image, const QString& firstPath, PictureFormat format,
    float compressionFactor, NextPath nextPath)
{
    {
        const std::lock_guard lock(m_mutex);
        m_reserved.insert(firstPath);
        // QImage is implicitly shared and reentrant: the copy travels without copying pixels.
        m_jobs.push_back(Job { image, firstPath, format, compressionFactor, std::move(nextPath) });
        // One thread: files appear in the order of the commands.
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
        }
    }
    m_wake.notify_one();
}

void PictureWriterQueue::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_closing; });
            if (m_jobs.empty()) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Set under the same lock as the pop; otherwise waitForDone could see an empty queue
            // while this job is still unwritten.
            m_busy = true;
        }
        QString path = job.path;
        EncodeResult result
            = writePicture(job.image, path, job.format, job.compressionFactor, ExistingFile::Keep);
        // The no-replace move met a file that another writer put there: the next number.
        for (int tries = 1;
             !result.ok && job.nextPath && PictureName::isTaken(path) && tries < kMaxNameTries;
             ++tries) {
            // Called without m_mutex held, since the controller's search calls isReserved, which
            // locks it. The first write counts as try 1, so at most 999 more follow.
            const QString next = job.nextPath();
            release(path);
            path = next;
            reserve(path);
            result = writePicture(
                job.image, path, job.format, job.compressionFactor, ExistingFile::Keep);
        }
        job.image = QImage();
        if (!result.ok) {
            qWarning().noquote() << "Picture not saved:" << result.reason;
            if (m_failed) {
                // The job still counts as busy here, so a handler that called waitForDone would
                // block forever.
                m_failed(path, result.reason);
            }
        }
        bool idle = false;
        {
            const std::lock_guard lock(m_mutex);
            m_reserved.remove(path);
            m_busy = false;
            idle = m_jobs.empty();
        }
        if (idle) {
            m_idle.notify_all();
        }
    }
}

void PictureWriterQueue::setFailureHandler(FailureHandler handler)
{
    // Set before the first picture is queued; the writer reads it without a lock.
    waitForDone();
    m_failed = std::move(handler);
}

bool PictureWriterQueue::isReserved(const QString& path) const
{
    const std::lock_guard lock(m_mutex);
    return m_reserved.contains(path);
}

void PictureWriterQueue::waitForDone()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void PictureWriterQueue::reserve(const QString& path)
{
    const std::lock_guard lock(m_mutex);
    m_reserved.insert(path);
}

void PictureWriterQueue::release(const QString& path)
{
    const std::lock_guard lock(m_mutex);
    m_reserved.remove(path);
}
