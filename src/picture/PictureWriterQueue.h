#pragma once

#include "media/PictureFormat.h"

#include <QImage>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Encodes and writes pictures on one background thread, in the order they were queued, so
// that slow encoders (GIF, JPEG 2000 at large sizes) never hold the window. A queued path is
// reserved until its file is written or has failed, so the next free-name search skips it.
class PictureWriterQueue {
public:
    PictureWriterQueue();
    // Waits for the pictures still queued.
    ~PictureWriterQueue();
    PictureWriterQueue(const PictureWriterQueue&) = delete;
    PictureWriterQueue& operator=(const PictureWriterQueue&) = delete;

    // Called on the writer thread when a picture could not be written, with its path and
    // the reason (naming the file).
    using FailureHandler = std::function<void(const QString& path, const QString& reason)>;
    void setFailureHandler(FailureHandler handler);

    // The next free path for a picture whose path was taken meanwhile (another program writing
    // into the same folder); called on the writer thread.
    using NextPath = std::function<QString()>;
    // Tries before a picture whose names keep being taken counts as failed.
    static constexpr int kMaxNameTries = 1000;

    // Reserves path and queues the picture. The file is never written over: when a file of
    // that name appears before it is written, nextPath (if given) names the next try. A
    // failure is logged with its reason and handed to the failure handler.
    void write(const QImage& image, const QString& path, PictureFormat format,
        float compressionFactor, NextPath nextPath = {});

    // The path is queued or being written. Thread-safe.
    bool isReserved(const QString& path) const;

    // Blocks until every queued picture is written (or has failed).
    void waitForDone();

private:
    struct Job {
        QImage image;
        QString path;
        PictureFormat format = PictureFormat::Png;
        float compressionFactor = 0.0f;
        NextPath nextPath;
    };
    void run();
    void reserve(const QString& path);
    void release(const QString& path);

    // Standard locks only, so that ThreadSanitizer sees every hand-over (Qt's are opaque to it).
    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // a job was queued, or the queue is closing
    std::condition_variable m_idle; // the last queued job has ended
    std::deque<Job> m_jobs; // guarded by m_mutex, as are the next three
    bool m_busy = false; // a job is being written
    bool m_closing = false;
    QSet<QString> m_reserved;
    FailureHandler m_failed;
    std::thread m_thread; // started with the first picture
};
