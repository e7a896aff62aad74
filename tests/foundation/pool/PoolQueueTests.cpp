/*
 * Drives a ring-backed queue of ints through wrapping, removal, growth and search, and checks that
 * first-in, first-out order survives. Queues are pushed and popped until the oldest entry has
 * moved away from slot 0, since index arithmetic matters only then.
 */
#include "foundation/pool/detail/PoolQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ::testing::ElementsAreArray;

// Index 0 is the oldest entry. Reading by index takes nothing out, so the same queue can still be
// popped empty afterwards.
std::vector<int> Contents(const PoolQueue<int>& q) {
    std::vector<int> out;
    for (size_t i = 0; i < q.Count(); ++i) out.push_back(q[i]);
    return out;
}

// The ring is 8 slots at first. Each case starts from the same wrapped state: 1..8 pushed,
// 1..3 taken, 9..11 pushed (so the oldest entry sits in slot 3 and 9..11 in slots 0..2).
struct QueueCase {
    const char* why;
    std::vector<int> remove; // RemoveFirst, in order
    std::vector<int> push;   // then PushBack, in order
    std::vector<int> expected;
};

TEST(PoolQueue, KeepsOrderWhenEntriesAreRemovedOrAddedAcrossTheWrap) {
    const QueueCase cases[] = {
        {"removing near the front shifts the front part", {5}, {}, {4, 6, 7, 8, 9, 10, 11}},
        {"removing near the back shifts the back part", {10}, {}, {4, 5, 6, 7, 8, 9, 11}},
        {"removing the oldest and the newest", {4, 11}, {}, {5, 6, 7, 8, 9, 10}},
        {"removing what is not there changes nothing", {42}, {}, {4, 5, 6, 7, 8, 9, 10, 11}},
        {"growing while wrapped keeps the order", {}, {12, 13, 14}, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"removing then refilling the gap", {6, 9}, {12, 13}, {4, 5, 7, 8, 10, 11, 12, 13}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.why);
        PoolQueue<int> q;
        for (int i = 1; i <= 8; ++i) q.PushBack(i);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(q.PopFront(), i);
        // Five entries remain and three join them, so all 8 slots are full: three more pushes must
        // grow the ring, while {6, 9} removed and 12, 13 pushed fit again.
        for (int i = 9; i <= 11; ++i) q.PushBack(i);
        for (int v : c.remove) q.RemoveFirst(v);
        for (int v : c.push) q.PushBack(v);
        EXPECT_THAT(Contents(q), ElementsAreArray(c.expected));
        // Popping everything gives the same order.
        std::vector<int> popped;
        while (!q.Empty()) popped.push_back(q.PopFront());
        EXPECT_THAT(popped, ElementsAreArray(c.expected));
    }
}

TEST(PoolQueue, SearchFromBothEndsFindsEveryEntryOfAWrappedRing) {
    PoolQueue<int> q;
    for (int i = 1; i <= 8; ++i) q.PushBack(i);
    for (int i = 1; i <= 5; ++i) q.PopFront();
    for (int i = 9; i <= 12; ++i) q.PushBack(i); // 6..12, wrapped
    for (int v = 6; v <= 12; ++v) EXPECT_EQ(q.IndexOfNearEnds(v), q.IndexOf(v)) << v;
    // A miss is reported as Count(), here 7, so callers must compare with Count() and not with a
    // negative value.
    EXPECT_EQ(q.IndexOfNearEnds(5), q.Count());
    EXPECT_EQ(PoolQueue<int>().IndexOfNearEnds(1), 0u);
}

TEST(PoolQueue, StorageStopsGrowingOnceItFits) {
    PoolQueue<int> q;
    for (int i = 0; i < 1000; ++i) q.PushBack(i);
    const size_t capacity = q.Capacity();
    for (int round = 0; round < 50; ++round) {
        // The pop runs before the push, so the count dips to 999 and returns to 1000 without ever
        // needing a larger ring.
        for (int i = 0; i < 1000; ++i) q.PushBack(q.PopFront());
        // The values 0..999 all stay queued, so this finds one entry and the push below restores
        // the count; a missed removal would leave more than 1000.
        q.RemoveFirst(round);
        q.PushBack(round);
    }
    EXPECT_EQ(q.Capacity(), capacity);
    EXPECT_EQ(q.Count(), 1000u);
}

} // namespace
