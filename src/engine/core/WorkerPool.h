#pragma once
// WorkerPool: a few threads that share the independent parts of a loop with the calling
// thread (per-agent navigation work). A call hands out index ranges to whichever thread is
// free and returns once every range is done, so what each index computes must depend only on
// data no other index writes: then the result is the same whatever thread ran it. Calls from
// inside a running loop, or on a pool of one thread, run in the caller (under the caller's
// worker index). Loops are started from one thread at a time (the main thread). Setting
// "core.workerThreads": threads in all, the caller included (0, the default: half the cores,
// at most 4).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // fn(begin, end, worker): handles indices [begin, end); worker is 0 for the calling
    // thread and 1 .. Threads() - 1 for the pool's own, so per-thread scratch can be indexed.
    using RangeFn = std::function<void(int begin, int end, int worker)>;

    // A pool of `threads` threads in all, the caller included (at least 1).
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Threads that take part in a loop, the caller included.
    int Threads() const { return static_cast<int>(m_threads.size()) + 1; }

    // Runs fn over [0, count) in ranges of `grain` indices (at least 1) and waits for all.
    void ParallelFor(int count, int grain, const RangeFn& fn);

    // The process's pool, sized from "core.workerThreads" on first use.
    static WorkerPool& Shared();
    // The thread count a pool gets from the setting (0 or unset: half the cores, at most 4).
    static int ConfiguredThreads();

private:
    void Work(int worker);
    void RunRanges(int worker);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::atomic<uint64_t> m_generation{0}; // one per loop; changed under m_mutex
    bool m_stop = false;
    std::atomic<bool> m_busy{false};

    // The running loop.
    const RangeFn* m_fn = nullptr;
    int m_count = 0;
    int m_grain = 1;
    std::atomic<int> m_next{0};
    // A loop is open while ranges may still be handed out; the caller waits only for the pool
    // threads inside it, never for one that has not woken yet (a busy machine may keep it).
    std::atomic<bool> m_open{false};
    std::atomic<int> m_inside{0};
};

} // namespace engine
