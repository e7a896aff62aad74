/*
 * Tests the component pool that each component type has once for the whole program: its identity,
 * where new components are placed, failed creation, and clearing while one is in use. CreatePool
 * sets up that same shared pool again instead of making another, so a later call changes the
 * template and capacity for all holders of the reference. Handles become false when their
 * component is destroyed, which is how the tests see what survived.
 */
#include "PoolTestKit.h"

#include "engine/core/Transform.h"

#include <gmock/gmock.h>

namespace pooltest {
namespace {

using ::testing::Contains;
using Probes = ComponentPool<PoolTestProbe>;
using Handle = Probes::Handle;

TEST_F(ObjectPoolTest, EachComponentTypeHasOneClassLevelPool) {
    Probes& pool = Probes::Pool();
    EXPECT_EQ(&Probes::Pool(), &pool);
    EXPECT_EQ(pool.Capacity, 10);

    auto tpl = Template("Bullet");
    Probes& same = Probes::CreatePool(tpl, 2);
    EXPECT_EQ(&same, &pool);
    EXPECT_EQ(same.GetTemplate(), tpl);
    // Typed handles: no cast between the pool and the component.
    const Handle a = same.Acquire(AcquireTypeWhenOverflow::AcquireNull);
    const Handle b = same.Acquire(AcquireTypeWhenOverflow::AcquireNull);
    const Handle c = same.Acquire(AcquireTypeWhenOverflow::AcquireNull);
    // With a capacity of 2 the first two requests make A and B. The third finds the pool full, and
    // AcquireNull asks for an empty handle in that case, shown as "-".
    EXPECT_EQ(LetterOf(a) + LetterOf(b) + LetterOf(c), "AB-");
    EXPECT_EQ(a->GetGameObject()->Name(), "Bullet");
}

// Where a new component's scene object ends up, and whether it outlives the scene it was made in.
struct PlacementCase {
    const char* why;
    bool withTemplate;
    bool withParent;
    bool underParent;
    bool survivesSceneUnload;
};

TEST_F(ObjectPoolTest, NewComponentsArePlacedAndKeptAcrossScenes) {
    const PlacementCase cases[] = {
        {"no template: a root object of its own that survives scene changes", false, false, false, true},
        {"no template: a root object even when a parent is given", false, true, false, true},
        {"template: a root instance survives scene changes", true, false, false, true},
        {"template under a parent: lives with the parent, whose scene is not kept alive", true, true, true, false},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The pool outlives a loop pass, so without this a row would start with components and
        // settings of the row before.
        Reset();
        world.log.Clear();
        engine::GameObject* parent = world.world->CreateGameObject("Level");
        Probes& pool = Probes::CreatePool(c.withTemplate ? Template("Bullet") : nullptr, 4);
        const Handle h =
            pool.Acquire(c.withParent ? parent->GetTransform() : nullptr, AcquireTypeWhenOverflow::AcquireNull);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->GetGameObject()->Parent() == parent, c.underParent);
        EXPECT_EQ(Logged("当前预制体为空 - 生成临时物体"), c.withTemplate ? 0 : 1);

        // Taken before the unload: afterwards the raw parent pointer must not be used.
        const engine::Ref<engine::GameObject> level(parent);
        world.world->UnloadScene(world.world->ActiveSceneHandle());
        EXPECT_FALSE(level) << "the parent's scene is unloaded either way";
        EXPECT_EQ(static_cast<bool>(h), c.survivesSceneUnload);
        // A component that survived the unload would otherwise still exist when the next row runs.
        if (h) world.world->DestroyNow(h->GetGameObject());
    }
}

TEST_F(ObjectPoolTest, TemplateWithoutTheComponentIsLoggedAndMakesNothing) {
    Probes& pool = Probes::CreatePool(Template("Crate", "Untagged", "PoolTestOther"), 1);
    // Nothing is in use yet, so even AcquirePrev has no earlier component to fall back on and the
    // handle stays empty.
    EXPECT_FALSE(pool.Acquire(AcquireTypeWhenOverflow::AcquirePrev));
    EXPECT_EQ(Logged("对象池模板上没有组件 PoolTestProbe"), 1);
    world.Frames(1);
    EXPECT_EQ(world.world->FindByPath("Crate"), nullptr) << "the useless instance is destroyed";

    // The failed attempt did not use up the capacity.
    Probes::CreatePool(Template("Bullet"), 1);
    // With a capacity of 1 and AcquireNull, this would come back empty if the failed attempt had
    // been counted.
    EXPECT_TRUE(pool.Acquire(AcquireTypeWhenOverflow::AcquireNull));
}

TEST_F(ObjectPoolTest, ClearDestroysComponentsButKeepsTheirObjectsAndTheInUseEntries) {
    Probes& pool = Probes::CreatePool(Template("Bullet"), 2);
    TraceEvents(pool);
    const Handle a = pool.Acquire(AcquireTypeWhenOverflow::AcquireNull);
    const Handle b = pool.Acquire(AcquireTypeWhenOverflow::AcquireNull);
    // The scene objects are held separately because a and b stop leading to them once the
    // components are destroyed.
    const engine::Ref<engine::GameObject> objA(a->GetGameObject()), objB(b->GetGameObject());
    // Leaves one component idle and one in use, so Clear is tested on both kinds; the two destroy
    // lines below show that it reaches each.
    pool.Release(b);
    pool.Clear();
    world.Frames(1);
    const std::vector<std::string> trace = TakeTrace();
    // Contains checks presence only, so the order of these lines is left open.
    EXPECT_THAT(trace, Contains("OnDestroy -"));
    EXPECT_THAT(trace, Contains("destroy A"));
    EXPECT_THAT(trace, Contains("destroy B"));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(objA && objB) << "the scene objects are left";
    EXPECT_EQ(pool.CurrentCount(), 0);

    // A's entry is still in use, now none: the full pool does not report failure but
    // makes a stand-in when it takes A back.
    EXPECT_FALSE(pool.Acquire(AcquireTypeWhenOverflow::AcquireNull));
    EXPECT_EQ(Logged("创建失败"), 0);
    const Handle c = pool.Acquire(AcquireTypeWhenOverflow::AcquirePrev);
    // The letter C marks a third, newly made component, not A or B brought back.
    EXPECT_EQ(LetterOf(c), "C");
    EXPECT_EQ(Logged("要取出的物体为空 --- 创建"), 1);
    EXPECT_THAT(TakeTrace(), Contains("OnCreate C"));
}

} // namespace
} // namespace pooltest
