/*
 * Spreads the tasks of one job over the calling thread and the pool's threads. run() publishes a
 * job under the mutex, wakes helpers and then works through drain() itself, while a woken thread
 * copies the job in workerLoop() and enters the same drain(). Claims go through one atomic word,
 * and a separate count of finished tasks tells the caller when it may return. Jobs must come one
 * after another, since the task pointer, count and generation are shared by the whole pool.
 */
#include "particles/WorkerPool.h"

#include <algorithm>

#include <sched.h>

namespace starbloom::particles {

namespace {

// How long a worker that ran out of tasks watches for the next job before it sleeps: longer
// than the gap between the jobs of one frame, far shorter than the gap between frames.
constexpr auto kLinger = std::chrono::microseconds(50);

inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

int WorkerPool::availableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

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

void WorkerPool::run(std::size_t taskCount, const Task& task, int maxWorkers)
{
    // The caller takes tasks too, so 3 tasks in a pool with 3 threads need at most min(3, 2,
    // maxWorkers - 1) = 2 helpers. The inner min keeps an empty job from wrapping the unsigned
    // subtraction.
    const std::size_t helpers
        = std::min({ m_threads.size(), taskCount - std::min<std::size_t>(taskCount, 1),
            static_cast<std::size_t>(std::max(1, maxWorkers) - 1) });
    if (helpers == 0) {
        for (std::size_t i = 0; i < taskCount; ++i) {
            task(i, 0);
        }
        return;
    }
    std::uint32_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        generation = ++m_generation;
        m_task = &task;
        m_taskCount = taskCount;
        // Reset before m_next is stored, because tasks of this job can be claimed, and so
        // completed, from that store on.
        m_completed.store(0, std::memory_order_relaxed);
        m_next.store(std::uint64_t { generation } << 32, std::memory_order_release);
        m_published.store(generation, std::memory_order_release);
    }
    if (helpers == m_threads.size()) {
        m_wake.notify_all();
    } else {
        for (std::size_t i = 0; i < helpers; ++i) {
            m_wake.notify_one();
        }
    }
    drain(generation, taskCount, task, 0);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock,
        [this, taskCount] { return m_completed.load(std::memory_order_acquire) == taskCount; });
    m_task = nullptr;
}

void WorkerPool::drain(
    std::uint32_t generation, std::size_t taskCount, const Task& task, int worker)
{
    std::uint64_t next = m_next.load(std::memory_order_acquire);
    for (;;) {
        // A finished job leaves m_next at its taskCount, so a worker arriving late returns here
        // without touching the task, which may be gone.
        if ((next >> 32) != generation || (next & 0xFFFFFFFFu) >= taskCount) {
            return;
        }
        if (!m_next.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel)) {
            continue; // `next` now holds the current value
        }
        task(static_cast<std::size_t>(next & 0xFFFFFFFFu), worker);
        if (m_completed.fetch_add(1, std::memory_order_acq_rel) + 1 == taskCount) {
            // Taking the mutex keeps this notify from falling between the caller's check of the
            // count and its sleep, where it would be lost.
            std::lock_guard lock(m_mutex);
            m_done.notify_one();
        }
        next = m_next.load(std::memory_order_acquire);
    }
}

void WorkerPool::workerLoop(int worker)
{
    std::uint32_t seen = 0;
    for (;;) {
        const Task* task = nullptr;
        std::size_t taskCount = 0;
        // A job that follows soon is taken without sleeping.
        const auto until = std::chrono::steady_clock::now() + kLinger;
        while (m_published.load(std::memory_order_acquire) == seen
            && std::chrono::steady_clock::now() < until) {
            pause();
        }
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this, seen] { return m_stop || m_generation != seen; });
            if (m_stop) {
                return;
            }
            seen = m_generation;
            task = m_task;
            taskCount = m_taskCount;
        }
        // Null when a late waker finds the job already finished.
        if (task != nullptr) {
            drain(seen, taskCount, *task, worker);
        }
    }
}

} // namespace starbloom::particles
