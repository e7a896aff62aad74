/*
 * Checks how single instances come to be and how long they last: component singletons are found or
 * created on request and a second copy destroys its own object, while a plain class gets one
 * lazily made instance. The component tests build a fresh world each, but the static reference to
 * the instance belongs to the class, so it is dropped before objects are made. The last test
 * covers the line formats of the game log and its two static switches.
 */
#include "engine/core/Reflect.h"
#include "foundation/GameLog.h"
#include "foundation/ScenarioMgr.h"
#include "foundation/Singleton.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {
class Keeper : public SingletonMono<Keeper> {
    ENGINE_TYPE(Keeper, ::engine::Component)
public:
    // Only empties the static reference; it destroys no object. The reference is reached from
    // inside the derived class.
    static void Forget() { instance.Reset(); }
};
class Local : public SingletonMonoDontDestory<Local> {
    ENGINE_TYPE(Local, ::engine::Component)
public:
    static void Forget() { instance.Reset(); }
};
struct Counter {
    int n = 0;
};
} // namespace

ENGINE_REFLECT(Keeper) {}
ENGINE_REFLECT(Local) {}

TEST(SingletonTest, MissingScenarioManagerIsCreatedAndLogged) {
    test::TestWorld t;
    ScenarioMgr* m = ScenarioMgr::Instance();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetGameObject()->Name(), "ScenarioMgr");
    EXPECT_EQ(t.log.Count("<color=green>GameLog:</color> Singleton===临时创建的单例==="), 1);
    EXPECT_EQ(ScenarioMgr::Instance(), m);
    // A manager made on demand has to sit in the persistent scene, or unloading the current scene
    // would take it away.
    EXPECT_EQ(m->GetGameObject()->SceneHandle(), engine::World::kPersistentScene);
}

TEST(SingletonTest, SecondCopyDestroysItsWholeObjectAndTheFirstSurvives) {
    test::TestWorld t;
    Keeper::Forget();
    engine::World& w = *t.world;
    engine::GameObject* a = w.CreateGameObject("A");
    Keeper* first = a->AddComponent<Keeper>();
    engine::GameObject* b = w.CreateGameObject("B");
    w.CreateGameObject("BChild", b->GetTransform());
    b->AddComponent<Keeper>();
    // The raw pointer b would dangle after the destruction, whereas a Ref reads as false once its
    // object is gone.
    engine::Ref<engine::GameObject> bref(b);
    t.Frames(1);
    EXPECT_FALSE(bref) << "the duplicate's object is gone";
    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_EQ(a->SceneHandle(), engine::World::kPersistentScene);
    // Once destroyed anyway, the next request finds or makes a new one.
    w.Destroy(a);
    t.Frames(1);
    Keeper* again = Keeper::Instance();
    ASSERT_TRUE(again);
    // The name is compared instead of the address, because a new component could be given the
    // memory of the destroyed one.
    EXPECT_NE(again->GetGameObject()->Name(), "A");
}

TEST(SingletonTest, DontDestroyVariantLivesWithItsScene) {
    test::TestWorld t;
    Local::Forget();
    engine::GameObject* a = t.world->CreateGameObject("A");
    Local* l = a->AddComponent<Local>();
    EXPECT_EQ(Local::Instance(), l);
    // This variant still removes duplicates, but its object stays in the scene it was made in and
    // so goes when that scene is unloaded.
    EXPECT_NE(a->SceneHandle(), engine::World::kPersistentScene);
    engine::GameObject* b = t.world->CreateGameObject("B");
    b->AddComponent<Local>();
    engine::Ref<engine::GameObject> bref(b);
    t.Frames(1);
    EXPECT_FALSE(bref);
}

TEST(SingletonTest, PlainClassInstanceIsMadeOnce) {
    SingletonClass<Counter>::Instance().n++;
    SingletonClass<Counter>::Instance().n++;
    // Two separate calls raise n from 0 to 2; an instance made per call would still read 0 here.
    EXPECT_EQ(SingletonClass<Counter>::Instance().n, 2);
}

TEST(GameLogTest, LineFormatsAndSwitches) {
    engine::LogCapture cap;
    // The capture still receives the lines with the console off. The setting is global, so it is
    // turned on again at the end.
    engine::Log::SetConsole(false);
    GameLog::Log("hello");
    GameLog::LogWarning(42);
    GameLog::LogError("bad");
    GameLog::LogFormat("{0} of {1}", 3, 7);
    GameLog::LogEditor("ed");
    ASSERT_EQ(cap.Lines().size(), 5u);
    EXPECT_EQ(cap.Lines()[0].text, "<color=green>GameLog:</color> hello");
    EXPECT_EQ(cap.Lines()[1].text, "<color=yellow>GameLog:</color> 42");
    EXPECT_EQ(cap.Lines()[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(cap.Lines()[2].text, "<color=red>GameLog:</color> bad");
    EXPECT_EQ(cap.Lines()[3].text, "<color=green>GameLog:</color> 3 of 7");
    EXPECT_EQ(cap.Lines()[4].text, "<color=green>GameLog:</color> ed");
    cap.Clear();
    // logEnable silences all four calls, errors included. debugLogEnable silences Log but lets
    // LogError through, so of the six calls below just "still" is captured. Both are static and
    // must be set back for later tests.
    GameLog::logEnable = false;
    GameLog::Log("x");
    GameLog::LogWarning("x");
    GameLog::LogError("x");
    GameLog::LogFormat("x");
    GameLog::logEnable = true;
    GameLog::debugLogEnable = false;
    GameLog::Log("x");
    GameLog::LogError("still");
    GameLog::debugLogEnable = true;
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_EQ(cap.Lines()[0].text, "<color=red>GameLog:</color> still");
    engine::Log::SetConsole(true);
}
