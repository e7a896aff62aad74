#include "engine/core/WorkerPool.h"

#include <algorithm>

#include "engine/core/Config.h"

namespace engine {

namespace {
// Phones have eight cores, several of them slow; more threads than that only add waiting.
constexpr int MAX_DEFAULT_THREADS = 8;
// The pool index of the running thread: 0 outside the pool's own threads.
thread_local int t_worker = 0;
} // namespace

WorkerPool::WorkerPool(int threads)
{
    const int extra = std::max(1, threads) - 1;
    m_threads.reserve(static_cast<size_t>(extra));
    for (int i = 0; i < extra; ++i) m_threads.emplace_back([this, i] { Work(i + 1); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

int WorkerPool::ConfiguredThreads()
{
    const int set = Config::GetInt("core.workerThreads", 0);
    if (set > 0) return std::min(set, 64);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, MAX_DEFAULT_THREADS);
}

WorkerPool& WorkerPool::Shared()
{
    static WorkerPool pool(ConfiguredThreads());
    return pool;
}

void WorkerPool::RunRanges(int worker)
{
    for (;;) {
        const int begin = m_next.fetch_add(m_grain, std::memory_order_relaxed);
        if (begin >= m_count) return;
        (*m_fn)(begin, std::min(m_count, begin + m_grain), worker);
    }
}

void WorkerPool::Work(int worker)
{
    t_worker = worker;
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop) return;
            seen = m_generation;
        }
        RunRanges(worker);
        if (m_active.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.notify_one();
        }
    }
}

void WorkerPool::ParallelFor(int count, int grain, const RangeFn& fn)
{
    if (count <= 0) return;
    grain = std::max(1, grain);
    bool expected = false;
    if (m_threads.empty() || count <= grain || !m_busy.compare_exchange_strong(expected, true)) {
        // One range, no helpers, or a loop inside a loop: the caller does it all, under its own
        // worker index so its scratch stays its own.
        for (int b = 0; b < count; b += grain) fn(b, std::min(count, b + grain), t_worker);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fn = &fn;
        m_count = count;
        m_grain = grain;
        m_next.store(0, std::memory_order_relaxed);
        m_active.store(static_cast<int>(m_threads.size()), std::memory_order_relaxed);
        ++m_generation;
    }
    m_wake.notify_all();
    RunRanges(0);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_active.load(std::memory_order_acquire) == 0; });
        m_fn = nullptr;
    }
    m_busy.store(false);
}

} // namespace engine
