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
// too. Tasks are taken in index order from a shared counter, so uneven tasks balance out.
class WorkerPool {
public:
    using Task = std::function<void(std::size_t task, int worker)>;

    // threadCount includes the caller; 1 runs everything on the caller.
    explicit WorkerPool(int threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threadCount() const { return static_cast<int>(m_threads.size()) + 1; }

    // Runs task(i, worker) for every i in [0, taskCount), worker in [0, threadCount()), and
    // returns when all have finished. Not reentrant.
    void run(std::size_t taskCount, const Task& task);

private:
    void workerLoop(int worker);
    void drain(int worker);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const Task* m_task = nullptr;
    std::size_t m_taskCount = 0;
    std::atomic<std::size_t> m_next{0};
    std::uint64_t m_generation = 0;
    int m_busy = 0;
    bool m_stop = false;
};

} // namespace starbloom::particles
