// WorkerPool: every index handled exactly once, by a known worker, whatever the split.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/core/WorkerPool.h"

using engine::WorkerPool;

TEST(WorkerPool, EveryIndexRunsOnceOnAKnownWorker) {
    struct Case {
        int threads, count, grain;
    };
    const Case cases[] = {{1, 100, 7}, {4, 0, 8}, {4, 1, 8}, {4, 1000, 1}, {4, 1000, 33}, {8, 5, 100}};
    for (const Case& c : cases) {
        WorkerPool pool(c.threads);
        EXPECT_EQ(pool.Threads(), c.threads);
        // Twice over, so a second loop on the same pool is covered too.
        for (int round = 0; round < 2; ++round) {
            std::vector<std::atomic<int>> hits(static_cast<size_t>(c.count));
            std::atomic<bool> badWorker{false};
            pool.ParallelFor(c.count, c.grain, [&](int begin, int end, int worker) {
                if (worker < 0 || worker >= c.threads || end - begin > c.grain) badWorker = true;
                for (int i = begin; i < end; ++i) ++hits[static_cast<size_t>(i)];
            });
            for (int i = 0; i < c.count; ++i)
                ASSERT_EQ(hits[static_cast<size_t>(i)], 1) << c.threads << " threads, index " << i;
            EXPECT_FALSE(badWorker);
        }
    }
}

TEST(WorkerPool, ALoopInsideALoopRunsInItsCaller) {
    WorkerPool pool(4);
    std::atomic<int> inner{0};
    std::atomic<bool> wrongWorker{false};
    pool.ParallelFor(8, 1, [&](int, int, int outerWorker) {
        pool.ParallelFor(10, 2, [&](int begin, int end, int worker) {
            // The nested loop stays on the thread that asked for it, under that thread's index,
            // so per-worker scratch is never shared.
            if (worker != outerWorker) wrongWorker = true;
            inner += end - begin;
        });
    });
    EXPECT_EQ(inner, 80);
    EXPECT_FALSE(wrongWorker);
}
