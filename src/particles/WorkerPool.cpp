#include "particles/WorkerPool.h"

namespace starbloom::particles {

WorkerPool::WorkerPool(int threadCount)
{
    for (int i = 1; i < threadCount; ++i) {
        m_threads.emplace_back([this, i] { workerLoop(i); });
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads) {
        thread.join();
    }
}

void WorkerPool::run(std::size_t taskCount, const Task& task)
{
    if (m_threads.empty() || taskCount <= 1) {
        for (std::size_t i = 0; i < taskCount; ++i) {
            task(i, 0);
        }
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_task = &task;
        m_taskCount = taskCount;
        m_next.store(0, std::memory_order_relaxed);
        m_busy = static_cast<int>(m_threads.size());
        ++m_generation;
    }
    m_wake.notify_all();
    drain(0);
    std::unique_lock lock(m_mutex);
    // Every worker checks in, so none still holds the task once this returns.
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_task = nullptr;
}

void WorkerPool::drain(int worker)
{
    for (;;) {
        const std::size_t i = m_next.fetch_add(1, std::memory_order_relaxed);
        if (i >= m_taskCount) {
            return;
        }
        (*m_task)(i, worker);
    }
}

void WorkerPool::workerLoop(int worker)
{
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this, seen] { return m_stop || m_generation != seen; });
            if (m_stop) {
                return;
            }
            seen = m_generation;
        }
        drain(worker);
        {
            std::lock_guard lock(m_mutex);
            if (--m_busy == 0) {
                m_done.notify_one();
            }
        }
    }
}

} // namespace starbloom::particles
