#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_trace;

class Probe : public engine::Component {
    ENGINE_TYPE(Probe, ::engine::Component)
public:
    std::string tag;
    bool findSelfInAwake = false;
    bool foundSelf = false;
    void Awake() override {
        g_trace.push_back(tag + ".Awake");
        if (findSelfInAwake) foundSelf = engine::World::Current().FindObjectOfType<Probe>() == this;
    }
    void OnEnable() override { g_trace.push_back(tag + ".OnEnable"); }
    void Start() override { g_trace.push_back(tag + ".Start"); }
    void Update() override { g_trace.push_back(tag + ".Update"); }
    void OnDisable() override { g_trace.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(tag + ".OnDestroy"); }
    void Ping() { g_trace.push_back(tag + ".Ping"); }

    engine::Routine Blink(float seconds, int* counter) {
        for (;;) {
            co_await engine::WaitForSeconds(seconds);
            ++*counter;
        }
    }
};

// A routine whose frame owns this: it counts live copies, to prove frames are freed.
struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
};

engine::Routine HoldCounted(Counted c) {
    (void)c;
    for (;;) co_await engine::NextFrame();
}

engine::Routine Child(std::vector<std::string>* out) {
    out->push_back("child-start");
    co_await engine::NextFrame();
    out->push_back("child-end");
}

engine::Routine Parent(std::vector<std::string>* out) {
    out->push_back("parent-start");
    co_await Child(out);
    out->push_back("parent-end");
}

} // namespace

ENGINE_REFLECT(Probe) {
    Field("tag", &Probe::tag);
    Method("Ping", &Probe::Ping);
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace.clear(); }
    test::TestWorld t{false};
    engine::World& w() { return *t.world; }
    Probe* Make(const std::string& tag, engine::Transform* parent = nullptr, bool active = true) {
        engine::GameObject* go = w().CreateUnattached(tag, nullptr);
        go->SetActive(active);
        auto* p = go->AddComponent<Probe>();
        p->tag = tag;
        w().Attach(go, parent);
        return p;
    }
};

TEST_F(WorldTest, AwakeThenEnableAtOnceParentsBeforeChildrenThenStartBeforeUpdate) {
    engine::GameObject* root = w().CreateUnattached("root", nullptr);
    root->AddComponent<Probe>()->tag = "root";
    engine::GameObject* child = w().CreateUnattached("child", root);
    child->AddComponent<Probe>()->tag = "child";
    w().Attach(root, nullptr);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    g_trace.clear();
    t.Frames(2);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"root.Start", "child.Start", "root.Update", "child.Update", "root.Update", "child.Update"}));
}

TEST_F(WorldTest, InactiveObjectAwakensOnFirstActivationOnlyOnce) {
    Probe* p = Make("p", nullptr, false);
    EXPECT_TRUE(g_trace.empty());
    p->GetGameObject()->SetActive(true);
    p->GetGameObject()->SetActive(false);
    p->GetGameObject()->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
}

TEST_F(WorldTest, FindByTypeSeesActiveOnesIncludingTheOneAwakening) {
    engine::GameObject* go = w().CreateUnattached("a", nullptr);
    auto* p = go->AddComponent<Probe>();
    p->findSelfInAwake = true;
    w().Attach(go, nullptr);
    EXPECT_TRUE(p->foundSelf);
    Probe* hidden = Make("hidden", nullptr, false);
    auto all = w().FindObjectsOfType<Probe>();
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(w().FindObjectsOfType<Probe>(true).size(), 2u);
    (void)hidden;
}

TEST_F(WorldTest, DestroyedObjectsAreFreedAtEndOfFrameAndRefsReadEmpty) {
    Probe* p = Make("p");
    engine::Ref<Probe> ref(p);
    engine::Ref<engine::GameObject> goRef(p->GetGameObject());
    w().Destroy(p->GetGameObject());
    EXPECT_TRUE(ref.Get() != nullptr);          // still there during this frame
    EXPECT_EQ(w().FindObjectOfType<Probe>(), nullptr); // but no longer found
    t.Frames(1);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(goRef.Get(), nullptr);
    // A new object in the reused slot does not revive the old handle.
    Make("q");
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "p.OnDestroy"), g_trace.end());
}

TEST_F(WorldTest, RoutinesCountScaledTimeAndStopWithTheirObject) {
    Probe* p = Make("p");
    int ticks = 0;
    p->StartRoutine(p->Blink(0.5f, &ticks));
    t.Frames(60); // one second
    EXPECT_EQ(ticks, 2);
    engine::Time::SetTimeScale(0.0f);
    t.Frames(120);
    EXPECT_EQ(ticks, 2) << "time scale 0 stops game-time waits";
    engine::Time::SetTimeScale(1.0f);
    p->GetGameObject()->SetActive(false);
    EXPECT_EQ(w().RoutineCount(), 0);
    p->GetGameObject()->SetActive(true);
    t.Frames(60);
    EXPECT_EQ(ticks, 2) << "a routine does not come back with its object";
}

TEST_F(WorldTest, StoppingARoutineFreesItsFrame) {
    Probe* p = Make("p");
    {
        int id = p->StartRoutine(HoldCounted(Counted{}));
        EXPECT_EQ(Counted::live, 1);
        t.Frames(3);
        p->StopRoutine(id);
    }
    EXPECT_EQ(Counted::live, 0);
    p->StartRoutine(HoldCounted(Counted{}));
    w().Destroy(p->GetGameObject());
    t.Frames(1);
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(WorldTest, AwaitedRoutineRunsToItsEndFirst) {
    Probe* p = Make("p");
    std::vector<std::string> out;
    p->StartRoutine(Parent(&out));
    EXPECT_EQ(out, (std::vector<std::string>{"parent-start", "child-start"}));
    t.Frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(WorldTest, StartingARoutineOnAnInactiveObjectLogsAndDoesNothing) {
    Probe* p = Make("p", nullptr, false);
    int ticks = 0;
    EXPECT_EQ(p->StartRoutine(p->Blink(0.1f, &ticks)), 0);
    EXPECT_TRUE(t.log.Contains("cannot start a routine on inactive object 'p'"));
    EXPECT_EQ(w().RoutineCount(), 0);
}

TEST_F(WorldTest, DelayedCallsByNameSurviveDeactivationAndStopOnCancel) {
    Probe* p = Make("p");
    p->Invoke("Ping", 0.5f);
    p->Invoke("Ping", 1.0f);
    p->GetGameObject()->SetActive(false);
    t.Frames(40);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "p.Ping"), 1);
    p->CancelInvoke("Ping");
    t.Frames(60);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "p.Ping"), 1);
    EXPECT_FALSE(p->IsInvoking("Ping"));
    p->Invoke("Nope", 0.1f);
    EXPECT_TRUE(t.log.Contains("has no operation 'Nope'"));
}

TEST_F(WorldTest, ExceptionInAHookIsLoggedAndTheNextComponentStillRuns) {
    class Thrower : public Probe {
    public:
        void Update() override { throw std::runtime_error("boom"); }
    };
    engine::GameObject* go = w().CreateGameObject("x");
    go->AddComponent<Thrower>()->tag = "t";
    Make("after");
    t.Frames(2);
    EXPECT_TRUE(t.log.Contains("boom"));
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "after.Update"), g_trace.end());
}

TEST(EventTest, HandlersCompareByIdentityAndRemoveTakesTheLatest) {
    struct Target {
        std::vector<int>* out;
        int id;
        void On(int v) { out->push_back(id * 100 + v); }
    };
    std::vector<int> out;
    Target a{&out, 1}, b{&out, 2};
    engine::Event<int> e;
    auto da = engine::MakeDelegate<&Target::On>(&a);
    e += da;
    e += engine::MakeDelegate<&Target::On>(&b);
    e += engine::MakeDelegate<&Target::On>(&a); // twice: runs twice
    e.Raise(5);
    EXPECT_EQ(out, (std::vector<int>{105, 205, 105}));
    out.clear();
    EXPECT_TRUE(e.Remove(engine::MakeDelegate<&Target::On>(&a))); // an equal binding, made anew
    e.Raise(1);
    EXPECT_EQ(out, (std::vector<int>{101, 201})) << "the most recent equal handler went";
    std::function<void(int)> lambda = [&](int) {};
    engine::Event<int>::Handler l1(lambda), l2(lambda);
    e += l1;
    EXPECT_FALSE(e.Remove(l2)) << "separately made lambdas are different handlers";
    EXPECT_TRUE(e.Remove(l1));
}

TEST(EventTest, HandlerRemovingItselfWhileRaisingIsSafe) {
    engine::Event<> e;
    int calls = 0;
    engine::Event<>::Handler self;
    self = engine::Event<>::Handler([&] {
        ++calls;
        e.Remove(self);
        e.Add([&] { ++calls; });
    });
    e += self;
    e.Raise();
    EXPECT_EQ(calls, 1);
    e.Raise();
    EXPECT_EQ(calls, 2);
}

TEST_F(WorldTest, SiblingOrderCanBeChanged) {
    engine::GameObject* parent = w().CreateGameObject("p");
    engine::GameObject* a = w().CreateGameObject("a", parent->GetTransform());
    engine::GameObject* b = w().CreateGameObject("b", parent->GetTransform());
    a->GetTransform()->SetAsLastSibling();
    EXPECT_EQ(parent->Children(), (std::vector<engine::GameObject*>{b, a}));
    EXPECT_EQ(a->GetTransform()->GetSiblingIndex(), 1);
    a->GetTransform()->SetSiblingIndex(0);
    EXPECT_EQ(parent->Children(), (std::vector<engine::GameObject*>{a, b}));
}
