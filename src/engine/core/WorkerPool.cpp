#include "engine/core/WorkerPool.h"

#include <algorithm>

#include "engine/core/Config.h"

// Settings read here.
ENGINE_CONFIG_INT("core.workerThreads", 0, 256);

namespace engine {

namespace {
// Phones have eight cores, about half of them slow, and the render thread and the system want
// some too: by default a loop runs on half the cores, at most four.
constexpr int MAX_DEFAULT_THREADS = 4;
// A loop usually follows the last within microseconds (stages of one frame's work): a pool
// thread checks this many times before it sleeps.
constexpr int SPIN_CHECKS = 256;
// The pool index of the running thread: 0 outside the pool's own threads.
thread_local int t_worker = 0;
} // namespace

WorkerPool::WorkerPool(int threads) {
#ifdef __EMSCRIPTEN__
    threads = 1; // the web build has no threads: every range runs on the calling thread
#endif
    const int extra = std::max(1, threads) - 1;
    m_threads.reserve(static_cast<size_t>(extra));
    for (int i = 0; i < extra; ++i) m_threads.emplace_back([this, i] { Work(i + 1); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

int WorkerPool::ConfiguredThreads() {
    const int set = Config::GetInt("core.workerThreads", 0);
    if (set > 0) return std::min(set, 64);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores / 2, 1, MAX_DEFAULT_THREADS);
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(ConfiguredThreads());
    return pool;
}

void WorkerPool::RunRanges(int worker) {
    for (;;) {
        const int begin = m_next.fetch_add(m_grain, std::memory_order_relaxed);
        if (begin >= m_count) return;
        (*m_fn)(begin, std::min(m_count, begin + m_grain), worker);
    }
}

void WorkerPool::Work(int worker) {
    t_worker = worker;
    uint64_t seen = 0;
    for (;;) {
        for (int i = 0; i < SPIN_CHECKS && m_generation.load(std::memory_order_acquire) == seen; ++i)
            std::this_thread::yield();
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation.load() != seen; });
            if (m_stop) return;
            seen = m_generation.load();
        }
        // Join only a loop that is still open; its function and size are set before it opens.
        m_inside.fetch_add(1);
        if (m_open.load()) RunRanges(worker);
        if (m_inside.fetch_sub(1) == 1 && !m_open.load()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.notify_one();
        }
    }
}

void WorkerPool::ParallelFor(int count, int grain, const RangeFn& fn) {
    if (count <= 0) return;
    grain = std::max(1, grain);
    bool expected = false;
    if (m_threads.empty() || count <= grain || !m_busy.compare_exchange_strong(expected, true)) {
        // One range, no helpers, or a loop inside a loop: the caller does it all, under its own
        // worker index so its scratch stays its own.
        for (int b = 0; b < count; b += grain) fn(b, std::min(count, b + grain), t_worker);
        return;
    }
    m_fn = &fn;
    m_count = count;
    m_grain = grain;
    m_next.store(0);
    m_open.store(true);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_generation.fetch_add(1);
    }
    m_wake.notify_all();
    RunRanges(0);
    // Every range is handed out; the threads still running one finish it before this returns.
    m_open.store(false);
    // The others' last ranges end within microseconds as a rule: wait for them awake first,
    // since a sleep and a wake-up cost more than the wait.
    for (int i = 0; i < SPIN_CHECKS && m_inside.load(std::memory_order_acquire) != 0; ++i) std::this_thread::yield();
    if (m_inside.load() != 0) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_inside.load() == 0; });
    }
    m_fn = nullptr;
    m_busy.store(false);
}

} // namespace engine
