#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace starbloom::particles {

// A fixed set of threads that run the tasks of one job at a time; the calling thread works
// too. Tasks are claimed one by one from a shared counter, so uneven tasks balance out, and
// a job never waits for a worker that is slow to wake: whoever is running takes the next
// task. Idle workers sleep: an idle display costs nothing, and callers keep small jobs on
// fewer workers (see run's maxWorkers) where waking a thread would cost more than the work.
class WorkerPool {
public:
    using Task = std::function<void(std::size_t task, int worker)>;

    // threadCount includes the caller; 1 runs everything on the caller.
    explicit WorkerPool(int threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threadCount() const { return static_cast<int>(m_threads.size()) + 1; }

    // Cores this process may run on (its CPU affinity), at least 1.
    static int availableCores();

    // Runs task(i, worker) for every i in [0, taskCount), worker in [0, threadCount()), and
    // returns when all have finished. No two tasks run with the same worker number at once.
    // Wakes at most maxWorkers - 1 sleeping workers to help the caller. Not reentrant.
    void run(std::size_t taskCount, const Task& task, int maxWorkers = 1 << 30);

private:
    void workerLoop(int worker);
    // Claims and runs tasks of job `generation` until none is left.
    void drain(std::uint32_t generation, std::size_t taskCount, const Task& task, int worker);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const Task* m_task = nullptr;
    std::size_t m_taskCount = 0;
    std::uint32_t m_generation = 0;
    // Generation in the high half, next task index in the low half: a worker still holding
    // an old job cannot claim a task of the new one.
    alignas(64) std::atomic<std::uint64_t> m_next { 0 };
    alignas(64) std::atomic<std::size_t> m_completed { 0 };
    // m_generation, readable without the lock: workers that just finished a job watch it for a
    // moment before they sleep, so the next job of the same frame needs no wake-up.
    alignas(64) std::atomic<std::uint32_t> m_published { 0 };
    bool m_stop = false;
};

} // namespace starbloom::particles
