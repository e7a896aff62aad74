/*
 * Drives a small world frame by frame and checks what its components, routines, delayed calls,
 * events and teardown do, mostly by comparing text. Probe components append "tag.Hook" entries to
 * one shared trace, which the fixture clears before each of its tests and some tests clear again
 * between cases. A typical test builds objects, advances frames through the test world, then reads
 * the trace, the captured log, or weak references that turn null once an object is freed. Objects
 * are mostly built unattached, configured and then attached, because attaching an active object
 * runs its first hooks at once. The event, assertion and system-order tests at the ends of the
 * groups need no world.
 */
#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

namespace {

// Shared by all probes in the process, so entries from different objects land in one list and
// their relative order can be compared.
std::vector<std::string> g_trace;

// Each hook adds one entry under the probe's tag, so "p.Awake" names both the object and the hook.
// The tag has to be set before the hook runs, or the entry carries no name.
class Probe : public engine::Component {
    ENGINE_TYPE(Probe, ::engine::Component)
public:
    std::string tag;
    bool findSelfInAwake = false;
    bool foundSelf = false;
    void Awake() override {
        g_trace.push_back(tag + ".Awake");
        // Compares with this, not just with null, so the flag is meaningful only while this probe
        // is the sole one the search can find.
        if (findSelfInAwake) foundSelf = engine::World::Current().FindFirstComponent<Probe>() == this;
    }
    void OnEnable() override { g_trace.push_back(tag + ".OnEnable"); }
    void Start() override { g_trace.push_back(tag + ".Start"); }
    void Update() override { g_trace.push_back(tag + ".Update"); }
    void OnDisable() override { g_trace.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(tag + ".OnDestroy"); }
    void Ping() { g_trace.push_back(tag + ".Ping"); }

    // Adds one to the caller's counter after each wait and never ends by itself. The counter is a
    // raw pointer, so the routine must be stopped before the int goes out of scope if frames are
    // still to run.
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
    // Declaring the copy constructor suppresses the implicit move, so moves are counted here as
    // well and the total stays balanced however the value travels.
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
};

// The argument is taken by value, so the coroutine frame holds its own copy. Once the temporaries
// of the starting call are gone, a live count of 1 means the frame still exists and 0 means it was
// freed.
engine::Routine HoldCounted(Counted c) {
    (void)c;
    for (;;) co_await engine::NextFrame();
}

engine::Routine Child(std::vector<std::string>* out) {
    out->push_back("child-start");
    co_await engine::NextFrame();
    out->push_back("child-end");
}

// Awaits another routine rather than a time or a frame. Both write to the same list, so the
// entries show how the two interleave.
engine::Routine Parent(std::vector<std::string>* out) {
    out->push_back("parent-start");
    co_await Child(out);
    out->push_back("parent-end");
}

} // namespace

// Makes Ping reachable by name, which Invoke("Ping", ...) depends on. A name not registered here,
// such as "Nope", is refused with a log line.
ENGINE_REFLECT(Probe) {
    Field("tag", &Probe::tag);
    Method("Ping", &Probe::Ping);
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace.clear(); }
    // The test framework builds a new fixture for each test, so each one starts with its own world
    // and log.
    test::TestWorld t{false};
    engine::World& w() { return *t.world; }
    // Activity and tag are set while the object is still outside the world. Attaching first would
    // run Awake with an empty tag, and would wake objects that are meant to start inactive.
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
    // The child is hung under a root that is itself not attached yet, so nothing runs until
    // Attach(root) wakes the whole subtree in one go.
    engine::GameObject* child = w().CreateUnattached("child", root);
    child->AddComponent<Probe>()->tag = "child";
    w().Attach(root, nullptr);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    g_trace.clear();
    // Two frames separate the one-time Start from the repeated Update: both Starts come before the
    // first Update, and the second frame adds only Updates.
    t.Frames(2);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"root.Start", "child.Start", "root.Update", "child.Update",
                                                 "root.Update", "child.Update"}));
}

TEST_F(WorldTest, InactiveObjectAwakensOnFirstActivationOnlyOnce) {
    Probe* p = Make("p", nullptr, false);
    EXPECT_TRUE(g_trace.empty());
    // On, off, on: the first activation gives Awake and OnEnable, the second only OnEnable, so
    // Awake appears once in the four entries.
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
    // Two probes exist, "a" active and "hidden" not. The plain search returns 1; passing true
    // includes inactive ones and returns 2.
    auto all = w().FindAllComponents<Probe>();
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(w().FindAllComponents<Probe>(true).size(), 2u);
    (void)hidden;
}

TEST_F(WorldTest, DestroyedObjectsAreFreedAtEndOfFrameAndRefsReadEmpty) {
    Probe* p = Make("p");
    // The references are taken before destruction, since the raw pointer p may not be used once
    // the frame has freed the object.
    engine::Ref<Probe> ref(p);
    engine::Ref<engine::GameObject> goRef(p->GetGameObject());
    w().Destroy(p->GetGameObject());
    EXPECT_TRUE(ref.Get() != nullptr);                   // still there during this frame
    EXPECT_EQ(w().FindFirstComponent<Probe>(), nullptr); // but no longer found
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
    // A wait of 0.5 s over 60 frames of 1/60 s ends twice, hence 2 ticks.
    p->StartRoutine(p->Blink(0.5f, &ticks));
    t.Frames(60); // one second
    EXPECT_EQ(ticks, 2);
    engine::Time::SetTimeScale(0.0f);
    t.Frames(120);
    EXPECT_EQ(ticks, 2) << "time scale 0 stops game-time waits";
    // Time has to run again before the last check; with the scale still at 0 the count would stay
    // at 2 even if the routine had survived.
    engine::Time::SetTimeScale(1.0f);
    p->GetGameObject()->SetActive(false);
    // Deactivation removes the routine at once, with no frame in between.
    EXPECT_EQ(w().RoutineCount(), 0);
    p->GetGameObject()->SetActive(true);
    t.Frames(60);
    EXPECT_EQ(ticks, 2) << "a routine does not come back with its object";
}

TEST_F(WorldTest, StoppingARoutineFreesItsFrame) {
    Probe* p = Make("p");
    {
        // The temporary dies at the end of this statement, which leaves the copy in the routine's
        // frame as the only live one.
        int id = p->StartRoutine(HoldCounted(Counted{}));
        EXPECT_EQ(Counted::live, 1);
        t.Frames(3);
        // First way to end a routine: stopping it by id must free the frame immediately, as no
        // frame runs before the count is read.
        p->StopRoutine(id);
    }
    EXPECT_EQ(Counted::live, 0);
    // Second way: the owner is destroyed, and the routine's frame has to be gone once the world
    // has finished that frame.
    p->StartRoutine(HoldCounted(Counted{}));
    w().Destroy(p->GetGameObject());
    t.Frames(1);
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(WorldTest, AwaitedRoutineRunsToItsEndFirst) {
    Probe* p = Make("p");
    std::vector<std::string> out;
    p->StartRoutine(Parent(&out));
    // StartRoutine runs the body up to its first real suspension within the call, going straight
    // through the awaited child, so both start entries exist before a frame has run.
    EXPECT_EQ(out, (std::vector<std::string>{"parent-start", "child-start"}));
    t.Frames(1);
    // One frame is enough for both endings: the parent continues in the same frame in which its
    // child finishes, not one later.
    EXPECT_EQ(out, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(WorldTest, StartingARoutineOnAnInactiveObjectLogsAndDoesNothing) {
    Probe* p = Make("p", nullptr, false);
    int ticks = 0;
    // 0 is the id returned when nothing was started.
    EXPECT_EQ(p->StartRoutine(p->Blink(0.1f, &ticks)), 0);
    EXPECT_TRUE(t.log.Contains("cannot start a routine on inactive object 'p'"));
    EXPECT_EQ(w().RoutineCount(), 0);
}

TEST_F(WorldTest, DelayedCallsByNameSurviveDeactivationAndStopOnCancel) {
    Probe* p = Make("p");
    p->Invoke("Ping", 0.5f);
    p->Invoke("Ping", 1.0f);
    p->GetGameObject()->SetActive(false);
    // 40 frames are about 0.67 s, past the first call at 0.5 s but short of the second at 1.0 s,
    // so exactly one Ping has run although the object is inactive.
    t.Frames(40);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "p.Ping"), 1);
    p->CancelInvoke("Ping");
    // Brings the total to about 1.67 s, well past 1.0 s, so the unchanged count is due to the
    // cancel and not to a call still pending.
    t.Frames(60);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "p.Ping"), 1);
    EXPECT_FALSE(p->IsInvoking("Ping"));
    // The unknown name is reported by Invoke itself; no frame passes before the log is checked.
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
    // Created after the throwing object so that it comes later in the update walk; an exception
    // that broke off the walk would leave "after.Update" out of the trace.
    Make("after");
    t.Frames(2);
    EXPECT_TRUE(t.log.Contains("boom"));
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "after.Update"), g_trace.end());
}

TEST(EventTest, HandlersCompareByIdentityAndRemoveTakesTheLatest) {
    struct Target {
        std::vector<int>* out;
        int id;
        // Packs handler and argument into one number: id 2 called with 5 gives 205.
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
    // The list is a, b, a. Dropping the last a leaves 101, 201; dropping the first would have
    // given 201, 101.
    EXPECT_TRUE(e.Remove(engine::MakeDelegate<&Target::On>(&a))); // an equal binding, made anew
    e.Raise(1);
    EXPECT_EQ(out, (std::vector<int>{101, 201})) << "the most recent equal handler went";
    std::function<void(int)> lambda = [&](int) {};
    // Both handlers wrap the same std::function, yet they are not equal. Only a kept handler
    // object, or a delegate bound to the same method and target, can be used for removal.
    engine::Event<int>::Handler l1(lambda), l2(lambda);
    e += l1;
    EXPECT_FALSE(e.Remove(l2)) << "separately made lambdas are different handlers";
    EXPECT_TRUE(e.Remove(l1));
}

TEST(EventTest, HandlerRemovingItselfWhileRaisingIsSafe) {
    engine::Event<> e;
    int calls = 0;
    // Declared before it is assigned so that the lambda can capture it by reference and hand its
    // own handler to Remove.
    engine::Event<>::Handler self;
    self = engine::Event<>::Handler([&] {
        ++calls;
        e.Remove(self);
        // A handler added during a raise waits for the next one. The first raise therefore counts
        // 1, and the second runs only this addition and reaches 2; if the removed handler were
        // still there, the count would go higher.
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
    // The order goes from a, b to b, a. Positions count from zero, so a is now at 1, and setting 0
    // puts it back in front.
    a->GetTransform()->MoveToLastAmongSiblings();
    EXPECT_EQ(parent->Children(), (std::vector<engine::GameObject*>{b, a}));
    EXPECT_EQ(a->GetTransform()->OrderAmongSiblings(), 1);
    a->GetTransform()->SetOrderAmongSiblings(0);
    EXPECT_EQ(parent->Children(), (std::vector<engine::GameObject*>{a, b}));
}

namespace {

// Adds components and a child to its own object from a teardown hook: enough of them that
// the object's component list grows (and moves) while the world is walking it.
class GrowsWhileTornDown : public engine::Component {
    ENGINE_TYPE(GrowsWhileTornDown, ::engine::Component)
public:
    // Picks the hook that does the growing, so one type covers both teardown phases and grows in
    // just one of them per case.
    bool inDisable = false;
    int growth = 16;
    void OnDisable() override {
        if (inDisable) Grow();
    }
    void OnDestroy() override {
        if (!inDisable) Grow();
    }
    void Grow() {
        engine::GameObject* go = GetGameObject();
        // The new probes keep an empty tag, so hooks run on them by mistake could not be counted
        // as those of "first" or "last".
        for (int i = 0; i < growth; ++i) added.emplace_back(go->AddComponent<Probe>());
        // The child is parented to the object that is being torn down, so it has to disappear
        // together with it.
        addedChild = engine::World::Current().CreateGameObject("late-child", go->GetTransform());
    }
    std::vector<engine::Ref<Probe>> added;
    engine::Ref<engine::GameObject> addedChild;
};

} // namespace

ENGINE_REFLECT(GrowsWhileTornDown) {}

TEST_F(WorldTest, TeardownHooksThatAddToTheirOwnObjectAreSafe) {
    struct Case {
        const char* name;
        bool inDisable;
        bool immediate;
    };
    for (const Case& c : {Case{"OnDisable, end of frame", true, false}, Case{"OnDestroy, end of frame", false, false},
                          Case{"OnDisable, immediate", true, true}, Case{"OnDestroy, immediate", false, true}}) {
        SCOPED_TRACE(c.name);
        g_trace.clear();
        Probe* first = Make("first");
        engine::GameObject* go = first->GetGameObject();
        // The growing component sits between two probes, so the walk still has "last" to visit
        // after the list has changed under it.
        auto* grower = go->AddComponent<GrowsWhileTornDown>();
        grower->inDisable = c.inDisable;
        go->AddComponent<Probe>()->tag = "last";
        engine::Ref<engine::GameObject> goRef(go);
        if (c.immediate) {
            w().DestroyNow(go);
        } else {
            w().Destroy(go);
            t.Frames(1);
        }
        // Every original component had its hooks once, in order; what the hook added went
        // with the object without hooks of its own.
        EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "first.OnDestroy"), 1);
        EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "last.OnDestroy"), 1);
        EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "last.OnDisable"), 1);
        EXPECT_EQ(goRef.Get(), nullptr);
        // One more frame, then a search that includes inactive objects: a probe the hook added and
        // the teardown missed would show up here.
        t.Frames(1);
        EXPECT_EQ(w().FindAllComponents<Probe>(true).size(), 0u);
    }
}

namespace {
class CountsSteps : public engine::Component {
    ENGINE_TYPE(CountsSteps, ::engine::Component)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};
} // namespace
ENGINE_REFLECT(CountsSteps) {}

// With a step of 0.02 s, a frame of 0.05 s runs 2 steps and keeps 0.01 s for later. 0.16 s is 8
// steps, the cap, and drops nothing; 0.5 s also runs 8 and drops the remaining 0.34 s. The table's
// numbers hold only for this step and a cap of 8.
TEST(WorldFrameTest, PhysicsCatchesUpInFixedStepsUpToTheCapAndSaysWhenItDropsTime) {
    struct Case {
        const char* why;
        float frame;    // real seconds of the frame under test (time scale 1)
        int steps;      // fixed steps it runs
        double dropped; // seconds dropped by the cap
    };
    const float step = 0.02f;
    const Case cases[] = {
        {"one step", 0.02f, 1, 0.0},
        {"two and a remainder kept for later", 0.05f, 2, 0.0},
        {"exactly the cap", 0.16f, engine::World::kMaxPhysicsStepsPerFrame, 0.0},
        {"a long stall is capped", 0.5f, engine::World::kMaxPhysicsStepsPerFrame, 0.5 - 0.16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new world and log for each case, so that neither a kept remainder nor an earlier log
        // line reaches the next one.
        test::TestWorld tw{false};
        engine::Time::SetFixedDeltaTime(step);
        engine::GameObject* go = engine::World::Current().CreateGameObject("stepper");
        auto* counter = go->AddComponent<CountsSteps>();
        tw.world->RunFrame(0.0f); // Start runs; no time has passed yet
        ASSERT_EQ(counter->steps, 0);
        tw.world->RunFrame(c.frame);
        EXPECT_EQ(counter->steps, c.steps);
        EXPECT_NEAR(engine::Time::DroppedPhysicsTime(), c.dropped, 1e-5);
        EXPECT_EQ(tw.log.Contains("physics fell behind"), c.dropped > 0.0);
        // A long stall in all four cases. For the first three it is the first stall and must be
        // logged; for the last it is the second and must add no line. The count is 1 either way.
        tw.world->RunFrame(0.5f);
        EXPECT_EQ(tw.log.Count("physics fell behind"), 1) << "the first stall is logged, later ones only counted";
    }
}

namespace {
// Throws from the hook it is told to, and records the hooks it reached.
class ThrowsFrom : public Probe {
    ENGINE_TYPE(ThrowsFrom, Probe)
public:
    // Static because the choice must be in place before the component exists; Awake can already be
    // the hook that throws.
    static inline std::string hook;
    void Check(const char* name) {
        // Recorded before the throw, so the trace also shows the hook that failed.
        g_trace.push_back(std::string("thrower.") + name);
        if (hook == name) throw std::runtime_error(std::string("boom in ") + name);
    }
    void Awake() override { Check("Awake"); }
    void OnEnable() override { Check("OnEnable"); }
    void Start() override { Check("Start"); }
    void FixedUpdate() override { Check("FixedUpdate"); }
    void Update() override { Check("Update"); }
    void LateUpdate() override { Check("LateUpdate"); }
    void OnDisable() override { Check("OnDisable"); }
    void OnDestroy() override { Check("OnDestroy"); }
};

// Waits a frame first, so the exception appears while the world is resuming routines and not
// inside StartRoutine. The thrown int has no what() text and is not a std::exception, so a handler
// for that type alone would miss it.
engine::Routine ThrowAfterAFrame(bool standard) {
    co_await engine::NextFrame();
    if (standard) throw std::runtime_error("routine boom");
    throw 42;
}
} // namespace
ENGINE_REFLECT(ThrowsFrom) {}

TEST_F(WorldTest, AnExceptionFromAnyHookIsLoggedAndTheFrameGoesOn) {
    for (const char* hook :
         {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(hook);
        g_trace.clear();
        t.log.Clear();
        ThrowsFrom::hook = hook;
        engine::GameObject* go = w().CreateUnattached("thrower", nullptr);
        go->AddComponent<ThrowsFrom>();
        go->AddComponent<Probe>()->tag = "sibling";
        w().Attach(go, nullptr);
        engine::Ref<engine::GameObject> ref(go);
        // The frames must add up to at least one fixed step, or the FixedUpdate case would never
        // throw and its log line would be missing.
        t.Frames(3, 0.02f);
        w().Destroy(go);
        t.Frames(1, 0.02f);
        // The line must name the type, the hook, the object and the exception's text, so a failure
        // can be traced from the log alone.
        EXPECT_TRUE(t.log.Contains(std::string("exception in ThrowsFrom.") + hook + " on 'thrower': boom in " + hook))
            << hook;
        // The sibling after it still had every hook, and the object still went away.
        for (const char* after :
             {"sibling.Awake", "sibling.Start", "sibling.Update", "sibling.OnDisable", "sibling.OnDestroy"})
            EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), after), g_trace.end()) << after;
        EXPECT_EQ(ref.Get(), nullptr);
    }
    // The selector is static and would otherwise outlive this test.
    ThrowsFrom::hook.clear();
}

TEST_F(WorldTest, AnExceptionFromARoutineEndsThatRoutineOnly) {
    for (bool standard : {true, false}) {
        SCOPED_TRACE(standard ? "std::exception" : "a thrown int");
        t.log.Clear();
        Probe* p = Make("owner");
        int ticks = 0;
        p->StartRoutine(ThrowAfterAFrame(standard));
        // The second routine belongs to the same component, which shows that the exception ends
        // one routine and not its owner. Each 0.02 s frame is longer than the 0.01 s wait; asking
        // for 3 ticks in 5 frames leaves some slack.
        p->StartRoutine(p->Blink(0.01f, &ticks));
        t.Frames(5, 0.02f);
        EXPECT_TRUE(t.log.Contains("exception in routine of Probe on 'owner'"));
        EXPECT_EQ(t.log.Count("exception in routine"), 1) << "the throwing routine ended";
        EXPECT_GE(ticks, 3) << "the other routine of the same component runs on";
        // Ends the blinking routine before ticks, which it points to, leaves scope; the next pass
        // runs more frames.
        w().DestroyNow(p->GetGameObject());
    }
}

TEST(AssertTest, TheHandlerIsSwappableAndTheDefaultLogsAndAborts) {
    struct Seen {
        std::string expr, message, file;
        int line = 0;
    } seen;
    // The previous handler is kept because the new one refers to the local variable seen and must
    // be taken out before the test returns.
    engine::AssertHandler previous =
        engine::SetAssertHandler([&](const char* expr, const std::string& message, const char* file, int line) {
            seen = {expr, message, file, line};
        });
    // The assertion has to stay on the very next line; anything put between the two, even a
    // comment, makes the line check fail.
    const int line = __LINE__ + 1;
    ENGINE_ASSERT(1 + 1 == 3, "arithmetic");
    EXPECT_EQ(seen.expr, "1 + 1 == 3");
    EXPECT_EQ(seen.message, "arithmetic");
    EXPECT_NE(seen.file.find("WorldTests.cpp"), std::string::npos);
    EXPECT_EQ(seen.line, line);
    // Emptied so that the next check can tell no call from the result left by the last one.
    seen = {};
    ENGINE_ASSERT(2 > 1, "holds");
    EXPECT_TRUE(seen.expr.empty()) << "a holding assertion calls nothing";
    // The default handler must be back before the death test, which expects its message and its
    // abort.
    engine::SetAssertHandler(previous);
    // In this style the child process runs the test binary again from its start instead of
    // continuing from a fork, which suits a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(ENGINE_ASSERT(false, "the default"), "assertion failed: false \\(the default\\)");
}

namespace {

// On its destruction, destroys another object at once (the way a manager takes its pieces
// with it).
class TakesAnotherWithIt : public engine::Component {
    ENGINE_TYPE(TakesAnotherWithIt, ::engine::Component)
public:
    engine::Ref<engine::GameObject> other;
    void OnDestroy() override { engine::World::Current().DestroyNow(other.Get()); }
};

} // namespace

ENGINE_REFLECT(TakesAnotherWithIt) {}

// What was freed at once is never touched again by a later teardown: a queued destruction of
// an object freed since, or a scene unload whose next root a hook has just freed.
TEST_F(WorldTest, ObjectsFreedAtOnceAreNotTouchedByALaterTeardown) {
    struct Case {
        const char* name;
        bool unload; // else: queued by Destroy, then freed by DestroyNow before the frame ends
    };
    for (const Case& c : {Case{"queued, then freed at once", false}, Case{"unload, a hook frees the next root", true}}) {
        SCOPED_TRACE(c.name);
        g_trace.clear();
        const int scene = w().NewSceneHandle();
        const int before = w().ActiveSceneHandle();
        // New roots go into the active scene, so both objects belong to the one that may be
        // unloaded. The former scene is made active again before any teardown begins.
        w().SetActiveScene(scene);
        engine::GameObject* first = Make("first")->GetGameObject();
        engine::GameObject* second = Make("second")->GetGameObject();
        w().SetActiveScene(before);
        engine::Ref<engine::GameObject> firstRef(first), secondRef(second);
        if (c.unload) {
            // Unloading reaches first, whose OnDestroy frees second while the walk over the
            // scene's roots still has it ahead.
            first->AddComponent<TakesAnotherWithIt>()->other = second;
            w().UnloadScene(scene);
        } else {
            // second is queued ahead of first and then freed directly, so the end of the frame
            // meets an entry for a freed object and must still go on to first.
            w().Destroy(second);
            w().Destroy(first);
            w().DestroyNow(second);
            t.Frames(1);
        }
        EXPECT_EQ(firstRef.Get(), nullptr);
        EXPECT_EQ(secondRef.Get(), nullptr);
        // Exactly 1: a count of 0 would mean the hook was skipped, 2 that the object was torn down
        // twice.
        EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "second.OnDestroy"), 1);
        EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "first.OnDestroy"), 1);
    }
}

// Systems with one order number would run in whatever order the linker laid them out.
TEST(SystemOrder, EverySystemLinkedIntoTheGameHasAnOrderOfItsOwn) {
    std::map<int, std::string> byOrder;
    for (const engine::SystemEntry& e : engine::SystemRegistry::All()) {
        // emplace leaves an existing key alone and returns its entry, so on a clash the message
        // can name both systems.
        const auto [it, fresh] = byOrder.emplace(e.order, e.name);
        EXPECT_TRUE(fresh) << e.name << " shares order " << e.order << " with " << it->second;
    }
    // Without a minimum, an empty registry would pass, since the loop would have nothing to
    // compare.
    EXPECT_GE(byOrder.size(), 10u) << "the test binary links the engine's systems";
}
