/*
 * Runs SceneObjectPool through acquire, release, remove and clear, and judges it by probe letters,
 * the shared trace, the log and the idle count. Letters follow creation order, so a repeated
 * letter means reuse and a new one means a new object. Tables of cases run in a loop that resets
 * the class-level pools for every row, whereas the table of steps deliberately carries one pool's
 * state from row to row.
 */
#include "PoolTestKit.h"

#include "engine/core/Transform.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>

namespace pooltest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Handle = SceneObjectPool::Handle;

constexpr const char* TAKE_BACK_LINE = "当前池子内对象数量大于最大容量 -- 取最先进入的物体";
constexpr const char* FULL_LINE = "当前池子内对象数量大于最大容量 -- 创建失败";
constexpr const char* VANISHED_LINE = "要取出的物体为空 --- 创建";
constexpr const char* EMPTY_TEMPLATE_LINE = "当前预制体为空 - 生成临时物体";
// TAKE_BACK_LINE and FULL_LINE both begin with this text, so counting it finds either of them.
constexpr const char* FULL_POOL_PREFIX = "当前池子内对象数量大于最大容量";

// Acquires without releasing, and compares what came out (by probe letter) and the log.
struct OverflowCase {
    const char* why;
    int capacity;
    AcquireTypeWhenOverflow policy;
    // "-" stands for an acquire that gave nothing.
    std::vector<std::string> handedOut; // one acquire per entry
    int takeBackLines;
    int fullLines;
};

TEST_F(ObjectPoolTest, FullPoolFollowsItsOverflowPolicy) {
    const OverflowCase cases[] = {
        {"the third acquire takes back the oldest object",
         2,
         AcquireTypeWhenOverflow::AcquirePrev,
         {"A", "B", "A"},
         1,
         0},
        {"a full pool keeps cycling through its objects, oldest first",
         2,
         AcquireTypeWhenOverflow::AcquirePrev,
         {"A", "B", "A", "B", "A"},
         3,
         0},
        {"the third acquire gives none and logs nothing",
         2,
         AcquireTypeWhenOverflow::AcquireNull,
         {"A", "B", "-"},
         0,
         0},
        {"capacity 0 with nothing in use cannot take anything back",
         0,
         AcquireTypeWhenOverflow::AcquirePrev,
         {"-", "-"},
         0,
         2},
        {"capacity 0 logs the failure whatever the policy", 0, AcquireTypeWhenOverflow::AcquireNull, {"-", "-"}, 0, 2},
    };
    for (const OverflowCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The fixture resets once per test, not per row. Without this, CreatePool would return the
        // previous row's "Spark" pool with its objects, and letters would not restart at "A".
        // Reset leaves the log alone, hence the separate Clear.
        Reset();
        world.log.Clear();
        SceneObjectPool& pool = SceneObjectPool::CreatePool(Template("Spark"), c.capacity);
        std::vector<std::string> got;
        // Dropping the handle does not release the object, so it stays in use and counts against
        // capacity. With capacity 2 and five acquires, A and B are made, then A, B and A are taken
        // back, which gives three take-back lines.
        for (size_t i = 0; i < c.handedOut.size(); ++i) got.push_back(LetterOf(pool.Acquire(c.policy)));
        EXPECT_THAT(got, ElementsAreArray(c.handedOut));
        EXPECT_EQ(Logged(TAKE_BACK_LINE), c.takeBackLines);
        EXPECT_EQ(Logged(FULL_LINE), c.fullLines);
        // The total under the common prefix must equal the two separate counts, so an overflow
        // line with some other ending would also fail the row.
        EXPECT_EQ(Logged(FULL_POOL_PREFIX), c.takeBackLines + c.fullLines);
        // CurrentCount counts idle objects only; those handed out are not in it.
        EXPECT_EQ(pool.CurrentCount(), 0);
    }
}

// One pool of capacity 2 (AcquirePrev) through a whole life; every step lists the object
// hooks and pool events it must cause, in order, and the idle count after it.
enum class Op { Acquire, Release, Remove, ClearThenFrame };
struct Step {
    Op op;
    std::string target; // letter, for Release and Remove
    std::vector<std::string> trace;
    int idle;
    const char* why;
};

TEST_F(ObjectPoolTest, HooksAndEventsRunInOrderThroughAPoolsLife) {
    // The rows depend on each other and cannot be reordered. For example, removing B leaves only A
    // in use while both still fill the capacity of 2, so the next acquire has to take A back.
    const Step steps[] = {
        {Op::Acquire, "", {"enable A", "OnCreate A", "OnAcquire A"}, 0, "a new object is made, then handed out"},
        {Op::Acquire, "", {"enable B", "OnCreate B", "OnAcquire B"}, 0, "a second one up to capacity"},
        {Op::Acquire,
         "",
         {"disable A", "OnRelease A", "enable A", "OnAcquire A"},
         0,
         "full: the oldest in use is released, then handed out again"},
        {Op::Release, "A", {"disable A", "OnRelease A"}, 1, "released objects are deactivated and idle"},
        {Op::Acquire, "", {"enable A", "OnAcquire A"}, 0, "an idle object is reused without OnCreate"},
        {Op::Release, "B", {"disable B", "OnRelease B"}, 1, "B idle"},
        {Op::Remove, "B", {"OnRemove B"}, 0, "a removed object leaves the idle count and is not destroyed"},
        {Op::Acquire,
         "",
         {"disable A", "OnRelease A", "enable A", "OnAcquire A"},
         0,
         "a removed object still counts against capacity: nothing new is made"},
        {Op::ClearThenFrame,
         "",
         {"OnDestroy -", "disable A", "destroy A"},
         0,
         "Clear destroys what the pool holds, then raises OnDestroy with none; B was removed and survives"},
        {Op::Acquire, "", {}, 0, "after Clear the full pool makes nothing more"},
    };
    SceneObjectPool& pool = SceneObjectPool::CreatePool(Template("Spark"), 2);
    // Subscribed before the first acquire, or the first row would miss "OnCreate A" and "OnAcquire
    // A".
    TraceEvents(pool);
    std::map<std::string, Handle> byLetter;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        switch (s.op) {
            case Op::Acquire: {
                Handle h = pool.Acquire(AcquireTypeWhenOverflow::AcquirePrev);
                // The last acquire gives none and must not add an entry. An object handed out
                // again just overwrites its own letter.
                if (h) byLetter[LetterOf(h)] = h;
                break;
            }
            case Op::Release:
                // at() throws for a letter that was never handed out, so a mistyped row fails here
                // and does not pass an empty handle to the pool.
                pool.Release(byLetter.at(s.target));
                break;
            case Op::Remove:
                pool.Remove(byLetter.at(s.target));
                break;
            case Op::ClearThenFrame:
                pool.Clear();
                world.Frames(1);
                break;
        }
        // Taking the trace also empties it, so each row is compared with its own entries alone.
        EXPECT_THAT(TakeTrace(), ElementsAreArray(s.trace));
        EXPECT_EQ(pool.CurrentCount(), s.idle);
    }
    EXPECT_TRUE(byLetter.at("B")) << "the removed object is left to its owner";
    // A handle reads as false once its object is destroyed, which separates A, cleared with the
    // pool, from B.
    EXPECT_FALSE(byLetter.at("A"));
    // Only the final acquire logs this: Clear left nothing in use to take back, yet the two
    // objects made still fill the capacity. The earlier overflows took A back instead.
    EXPECT_EQ(Logged(FULL_LINE), 1);
}

// Both templates are named "Spark" but carry different tags, so the tag of an acquired object
// tells which template built it.
TEST_F(ObjectPoolTest, CreatePoolGivesOnePoolPerTemplateName) {
    auto first = Template("Spark", "First");
    auto second = Template("Spark", "Second");
    SceneObjectPool& a = SceneObjectPool::CreatePool(first, 1);
    SceneObjectPool& b = SceneObjectPool::CreatePool(second, 3);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(b.GetTemplate(), second);
    EXPECT_EQ(b.Capacity, 3);

    // The second call's template and capacity are the ones in effect.
    std::vector<Handle> got;
    // AcquireNull makes the limit visible: three objects come out and the fourth is none, where
    // AcquirePrev would hand the first one out again.
    for (int i = 0; i < 4; ++i) got.push_back(b.Acquire(AcquireTypeWhenOverflow::AcquireNull));
    // Stops the test on failure, because got[0] is dereferenced below.
    ASSERT_TRUE(got[0] && got[1] && got[2]);
    EXPECT_FALSE(got[3]);
    EXPECT_EQ(got[0]->Tag(), "Second");

    EXPECT_NE(&SceneObjectPool::CreatePool(Template("Smoke"), 1), &a);
    // Every pool without a template shares one name, so one pool.
    SceneObjectPool& none1 = SceneObjectPool::CreatePool(nullptr, 1);
    SceneObjectPool& none2 = SceneObjectPool::CreatePool(nullptr, 2);
    EXPECT_EQ(&none1, &none2);
    EXPECT_NE(&none1, &a);
    EXPECT_EQ(none2.Capacity, 2);
}

TEST_F(ObjectPoolTest, WithoutTemplateEmptyObjectsAreMadeUnderTheParent) {
    engine::GameObject* parent = world.world->CreateGameObject("Effects");
    SceneObjectPool& pool = SceneObjectPool::CreatePool(nullptr, 2);
    Handle obj = pool.Acquire(parent->GetTransform(), AcquireTypeWhenOverflow::AcquireNull);
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->Parent(), parent);
    EXPECT_TRUE(obj->ActiveSelf());
    // The count includes the transform that the object has from the start, so 1 means nothing was
    // added.
    EXPECT_EQ(obj->Components().size(), 1u) << "only its transform";
    EXPECT_EQ(Logged(EMPTY_TEMPLATE_LINE), 1);
}

TEST_F(ObjectPoolTest, ReleasingTwiceDoesNotHandTheObjectOutTwice) {
    // Capacity 3 leaves room for a new object, so the second acquire after the double release can
    // show "B"; if A had been queued twice, it would come out as "A" again.
    SceneObjectPool& pool = SceneObjectPool::CreatePool(Template("Spark"), 3);
    Handle a = pool.Acquire(AcquireTypeWhenOverflow::AcquireNull);
    pool.Release(a);
    pool.Release(a);
    EXPECT_EQ(pool.CurrentCount(), 1);
    EXPECT_EQ(Logged("重复回收已忽略"), 1);
    const Handle first = pool.Acquire(AcquireTypeWhenOverflow::AcquireNull);
    const Handle second = pool.Acquire(AcquireTypeWhenOverflow::AcquireNull);
    EXPECT_EQ(LetterOf(first), "A");
    EXPECT_EQ(LetterOf(second), "B");
}

TEST_F(ObjectPoolTest, ObjectsTakenInFromElsewhereAreHandedOut) {
    engine::GameObject* stray = world.world->CreateGameObject("Stray");
    stray->AddComponent<PoolTestProbe>();
    // With capacity 0 the pool can make nothing itself, so whatever it hands out must be the
    // stray. It also shows that idle objects are served before capacity is considered.
    SceneObjectPool& pool = SceneObjectPool::CreatePool(Template("Spark"), 0);
    pool.Release(Handle(stray));
    EXPECT_FALSE(stray->ActiveSelf());
    EXPECT_EQ(pool.CurrentCount(), 1);
    EXPECT_EQ(pool.Acquire(AcquireTypeWhenOverflow::AcquireNull), Handle(stray));
    EXPECT_TRUE(stray->ActiveSelf());
}

// An object destroyed behind the pool's back (by a scene change, or by a script) reads as
// none; the pool makes a stand-in rather than handing out a dead or dying object.
struct VanishCase {
    const char* why;
    bool releaseBeforeDestroy;
    bool frameAfterDestroy; // false: still being destroyed when acquired
    // The line is expected only when the vanished object was still in use; a vanished idle object
    // is replaced without it.
    int vanishedLines;
};

TEST_F(ObjectPoolTest, VanishedObjectsAreReplaced) {
    const VanishCase cases[] = {
        {"an idle object that was freed", true, true, 0},
        {"an idle object marked for destruction this frame", true, false, 0},
        {"an object in use that was freed, when the full pool takes it back", false, true, 1},
        {"an object in use marked for destruction this frame", false, false, 1},
    };
    for (const VanishCase& c : cases) {
        SCOPED_TRACE(c.why);
        Reset();
        world.log.Clear();
        // Capacity 1 means that A in use already fills the pool, so the second acquire has to go
        // through the take-back path.
        SceneObjectPool& pool = SceneObjectPool::CreatePool(Template("Spark"), 1);
        TraceEvents(pool);
        Handle a = pool.Acquire(AcquireTypeWhenOverflow::AcquirePrev);
        if (c.releaseBeforeDestroy) pool.Release(a);
        // Destroy only marks the object, and the next frame frees it. Skipping that frame leaves A
        // present but dying, which the pool must treat like a freed one.
        world.world->Destroy(a.Get());
        if (c.frameAfterDestroy) world.Frames(1);
        // Drops what the setup wrote, so the trace read below starts with the second acquire.
        TakeTrace();

        Handle b = pool.Acquire(AcquireTypeWhenOverflow::AcquirePrev);
        EXPECT_EQ(LetterOf(b), "B");
        EXPECT_TRUE(b && b->ActiveSelf() && !b->IsDestroying());
        // Kept in a variable because a second TakeTrace would come back empty. Only the creation
        // of B and the final "OnAcquire B" are checked, so other entries may differ from row to
        // row.
        const std::vector<std::string> trace = TakeTrace();
        EXPECT_NE(std::find(trace.begin(), trace.end(), "OnCreate B"), trace.end());
        EXPECT_EQ(trace.back(), "OnAcquire B");
        EXPECT_EQ(Logged(VANISHED_LINE), c.vanishedLines);
        EXPECT_EQ(pool.CurrentCount(), 0);
    }
}

} // namespace
} // namespace pooltest
