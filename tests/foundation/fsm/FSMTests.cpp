/*
 * Exercises a state machine and the entity that owns one: creating states on first use, the order
 * of init, enter, update and exit, the timer, and the lookup of states by class name. Recording
 * states write each hook to a static trace, which the tests take and empty between steps. Some
 * tests drive a bare machine by hand, others let world frames update it through its entity. The
 * trace and the construction counts outlive a test, so the fixture resets them.
 */
#include "foundation/fsm/Entity.h"
#include "foundation/fsm/FSM.h"
#include "foundation/fsm/State.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fsmtest {

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}
// Swapping hands over the recorded lines and leaves the trace empty, so each step is compared with
// its own hooks alone.
std::vector<std::string> TakeTrace() {
    std::vector<std::string> t;
    t.swap(Trace());
    return t;
}

// Records its hooks as "Name.hook"; enter and exit also record the machine's timer.
template <const char* Name>
class Recorder : public State {
public:
    // Each instantiation has its own counter, so Idle and Walk are counted apart.
    static inline int made = 0;
    Recorder() { ++made; }
    void OnInit(FSM* fsm) override {
        State::OnInit(fsm);
        Trace().push_back(std::string(Name) + ".init");
    }
    void OnEnter() override { Trace().push_back(std::string(Name) + ".enter@" + Timer()); }
    void OnUpdate() override { Trace().push_back(std::string(Name) + ".update"); }
    void OnExit() override { Trace().push_back(std::string(Name) + ".exit@" + Timer()); }

private:
    // Whole milliseconds keep float noise out of the strings. Adding 0.5 rounds to the nearest:
    // 0.25 s gives 250.5, cut to 250, and a timer a hair below 0.25 s still reads 250 where a bare
    // cast would give 249. Needs curFSM, so it is not used while the state is being initialised.
    std::string Timer() const { return std::to_string(static_cast<int>(curFSM->CurStateTimer() * 1000.0f + 0.5f)); }
};

// A string literal cannot be a template argument, but a named array with static storage can. The
// two distinct arrays also give Idle and Walk distinct base classes.
inline constexpr char IDLE[] = "Idle";
inline constexpr char WALK[] = "Walk";
class Idle : public Recorder<IDLE> {};
class Walk : public Recorder<WALK> {};

namespace other {
// Same short name as fsmtest::Idle.
class Idle : public State {};
} // namespace other

// An entity that lets the test reach its machine.
class TestEntity : public Entity {
    ENGINE_TYPE(TestEntity, ::Entity)
public:
    FSM& Machine() { return curFSM(); }
};

class OtherEntity : public Entity {
    ENGINE_TYPE(OtherEntity, ::Entity)
};

} // namespace fsmtest

ENGINE_REFLECT(fsmtest::TestEntity) {}
ENGINE_REFLECT(fsmtest::OtherEntity) {}

namespace fsmtest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class FSMTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace().clear();
        Idle::made = 0;
        Walk::made = 0;
    }
    test::TestWorld world{false};
};

// One machine through a sequence of switches; each step lists the hooks it must run, in
// order. The timer (in ms, after 0.25 s has been put on it before every step) shows when the
// switch resets it.
enum class Op { ToIdle, ToWalk, ToNone, SetIdleDirectly, Update };
struct Step {
    Op op;
    std::vector<std::string> trace;
    const char* why;
};

// The steps share one machine and build on each other: a row's expected hooks depend on which
// states earlier rows have made and which one is current, so rows cannot be reordered or dropped
// on their own.
TEST_F(FSMTest, StatesAreMadeOnceAndEnteredAndLeftInOrder) {
    const Step steps[] = {
        {Op::ToIdle, {"Idle.init", "Idle.enter@0"}, "the first switch makes the state, then enters it"},
        {Op::ToIdle,
         {"Idle.exit@0", "Idle.enter@0"},
         "switching to the current state leaves and enters the same object"},
        {Op::ToWalk, {"Walk.init", "Idle.exit@0", "Walk.enter@0"}, "a new state is made before the old one is left"},
        {Op::ToIdle, {"Walk.exit@0", "Idle.enter@0"}, "a known state is reused"},
        {Op::SetIdleDirectly, {"Idle.exit@250", "Idle.enter@250"}, "setting the state directly keeps the timer"},
        {Op::Update, {"Idle.update"}, "an update reaches the current state"},
        {Op::ToNone, {"Idle.exit@0"}, "switching to none leaves the state"},
        {Op::Update, {}, "with no state an update only moves the timer"},
    };
    FSM fsm(nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        // A non-zero start value makes a reset visible. "exit@0" means the timer was cleared
        // before the old state was left; "exit@250" means it was not touched.
        fsm.SetCurStateTimer(0.25f);
        State* before = fsm.CurState();
        switch (s.op) {
            case Op::ToIdle:
                fsm.SwitchState<Idle>();
                break;
            case Op::ToWalk:
                fsm.SwitchState<Walk>();
                break;
            case Op::ToNone:
                fsm.SwitchState(nullptr);
                break;
            case Op::SetIdleDirectly:
                // Passing the current state again still leaves and re-enters it, here without
                // SwitchState and its timer reset.
                fsm.SetCurState(before);
                break;
            case Op::Update:
                fsm.OnUpdate(0.0f);
                break;
        }
        EXPECT_THAT(TakeTrace(), ElementsAreArray(s.trace));
    }
    EXPECT_EQ(fsm.CurState(), nullptr);
    // Idle was entered four times in the table, yet constructed once, because the machine keeps
    // the states it has made.
    EXPECT_EQ(Idle::made, 1);
    EXPECT_EQ(Walk::made, 1);
}

TEST_F(FSMTest, TimerCountsGameTimeSinceTheLastSwitch) {
    engine::GameObject* go = world.world->CreateGameObject("Guard");
    auto* entity = go->AddComponent<TestEntity>();
    FSM& fsm = entity->Machine();
    fsm.SwitchState<Idle>();
    world.Frames(5, 0.1f);
    // Five frames of 0.1 s, each also giving one update to the current state.
    EXPECT_NEAR(fsm.CurStateTimer(), 0.5f, 1e-4f);
    EXPECT_THAT(TakeTrace(), ElementsAre("Idle.init", "Idle.enter@0", "Idle.update", "Idle.update", "Idle.update",
                                         "Idle.update", "Idle.update"));

    // The argument is not what counts: the frame's game time is.
    fsm.OnUpdate(100.0f);
    // Adds the 0.1 s of the last frame to 0.5; using the argument would have given 100.5.
    EXPECT_NEAR(fsm.CurStateTimer(), 0.6f, 1e-4f);

    engine::Time::SetTimeScale(0.5f);
    world.Frames(2, 0.1f);
    // Two frames of 0.1 s at half speed add 0.1 s, from 0.6 to 0.7.
    EXPECT_NEAR(fsm.CurStateTimer(), 0.7f, 1e-4f) << "scaled time";
    // The scale is global. At 0.5 the three frames below would add 0.15 s instead of the expected
    // 0.3.
    engine::Time::SetTimeScale(1.0f);

    fsm.SwitchState(nullptr);
    world.Frames(3, 0.1f);
    EXPECT_NEAR(fsm.CurStateTimer(), 0.3f, 1e-4f) << "the timer runs with no state too";
}

TEST_F(FSMTest, EntityMakesAMachineItOwns) {
    engine::GameObject* go = world.world->CreateGameObject("Guard");
    auto* entity = go->AddComponent<TestEntity>();
    FSM& fsm = entity->Machine();
    EXPECT_EQ(fsm.Owner(), entity);
    EXPECT_EQ(fsm.Owner<TestEntity>(), entity);
    // Asking for the owner as a type it does not have gives null instead of a wrongly typed
    // pointer.
    EXPECT_EQ(fsm.Owner<OtherEntity>(), nullptr);

    // OnInit starts over with a fresh machine.
    fsm.SwitchState<Idle>();
    entity->OnInit();
    // The machine is fetched anew, since the reference taken above belongs to the time before
    // OnInit and may no longer be valid.
    EXPECT_EQ(entity->Machine().CurState(), nullptr);
    entity->Machine().SwitchState<Idle>();
    // The second Idle shows that states made by the earlier machine are not carried over.
    EXPECT_EQ(Idle::made, 2);

    // A machine that outlives its entity reads no owner.
    FSM outliving(entity);
    // This machine lives on the stack and merely names the entity as owner, so it is still there
    // after the object has been destroyed.
    world.world->Destroy(go);
    world.Frames(1);
    EXPECT_EQ(outliving.Owner(), nullptr);
}

TEST_F(FSMTest, StatesAreKeyedByShortClassName) {
    FSM fsm(nullptr);
    Idle* idle = fsm.AddState<Idle>();
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(fsm.AddState<Idle>(), idle) << "a second add keeps the first state";
    EXPECT_EQ(fsm.AddState<other::Idle>(), nullptr) << "another class with the same short name";
    // One line for adding the same class again and one for the clash with the other namespace.
    EXPECT_EQ(world.log.Count("a state named 'Idle' was already added"), 2);
    EXPECT_EQ(Idle::made, 1);
    TakeTrace();
    fsm.SwitchState<other::Idle>();
    // The lookup goes by "Idle" alone, so asking for other::Idle enters the state already stored
    // under that name. Two state classes in one machine therefore need different short names.
    EXPECT_EQ(fsm.CurState(), idle);
}

TEST(FSMShortTypeName, DropsNamespacesAndEnclosingClassesOnly) {
    struct Case {
        const char* demangled;
        const char* expected;
    };
    const Case cases[] = {
        {"Idle", "Idle"},
        {"game::Idle", "Idle"},
        {"game::Enemy::Chase", "Chase"},
        {"(anonymous namespace)::Idle", "Idle"},
        {"game::Wrap<game::Idle>", "Wrap<game::Idle>"},
        {"Pair<a::B, c::D<e::F> >", "Pair<a::B, c::D<e::F> >"},
    };
    // Only qualifiers outside the template arguments are cut: "game::Wrap<game::Idle>" loses the
    // first "game::" and keeps the inner one. Cutting at the last "::" of the whole text would
    // leave "Idle>".
    for (const Case& c : cases) EXPECT_EQ(fsm_detail::StripQualifiers(c.demangled), c.expected) << c.demangled;
    EXPECT_EQ(fsm_detail::ShortTypeNameOf<fsmtest::Walk>(), "Walk");
    EXPECT_EQ(fsm_detail::ShortTypeNameOf<fsmtest::other::Idle>(), "Idle");
}

} // namespace
} // namespace fsmtest
