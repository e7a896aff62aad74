/*
 * Steps a test world frame by frame and checks an animator's states, a game-time label and the
 * clock by what they read back. The animator test builds its states with State, and the hook of a
 * marked state adds the current state's name to g_entered, so that list shows which hooks ran and
 * in what order. A frame is a sixtieth of a second, so the frame counts are lengths of time.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/Test_GameTime.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> g_entered;
class Mark : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& a) override { g_entered.push_back(a.CurrentState()); }
};
ENGINE_STATE_BEHAVIOUR(Mark, "TestMark");

engine::AnimState State(std::string name, float length, std::string next, bool marked = true) {
    engine::AnimState s;
    s.name = std::move(name);
    s.length = length;
    s.next = std::move(next);
    if (marked) s.behaviours = {"TestMark"};
    return s;
}
} // namespace

TEST(AnimatorTest, StatesAdvanceByLengthAndRunTheirHooksOnEntering) {
    test::TestWorld t;
    // The list is global, so a repeated run in one process would start with old names.
    g_entered.clear();
    auto* a = t.world->CreateGameObject("w")->AddComponent<engine::Animator>();
    a->AddState(State("OnShow", 0.5f, "Opened"));
    a->AddState(State("Opened", 0.0f, ""));
    engine::AnimState hide = State("OnHide", 1.0f, "Closed");
    // The transition and the length both lead to Closed, so only the time taken tells which one
    // fired.
    hide.transitions.push_back({"skip", "Closed"});
    a->AddState(hide);
    a->AddState(State("Closed", 0.0f, ""));
    EXPECT_TRUE(a->Play("OnShow"));
    EXPECT_TRUE(a->IsInState("OnShow"));
    EXPECT_TRUE(g_entered.empty()) << "hooks run at the animation step, not inside Play";
    t.Frames(1);
    EXPECT_EQ(g_entered, std::vector<std::string>{"OnShow"});
    // OnShow lasts 0.5 s, or 30 frames; 32 in all leave two spare for the entering step and
    // rounding.
    t.Frames(31);
    EXPECT_TRUE(a->IsInState("Opened"));
    t.Frames(1);
    EXPECT_EQ(g_entered, (std::vector<std::string>{"OnShow", "Opened"}));
    a->Play("OnHide");
    a->SetBool("skip", true);
    t.Frames(3);
    EXPECT_TRUE(a->IsInState("Closed")) << "a true parameter takes its transition before the length runs out";
    EXPECT_FALSE(a->Play("Nowhere"));
    EXPECT_TRUE(t.log.Contains("has no state 'Nowhere'"));
    a->Play("OnShow");
    a->SetEnabled(false);
    // One second, twice the length of OnShow.
    t.Frames(60);
    EXPECT_TRUE(a->IsInState("OnShow")) << "a disabled animator does not advance";
}

TEST(TestGameTimeTest, ShowsSecondsWithTwoDecimalsOrLogsWithoutALabel) {
    test::TestWorld t;
    engine::GameObject* go = t.world->CreateGameObject("clock");
    auto* label = go->AddComponent<engine::Text>();
    go->AddComponent<Test_GameTime>();
    t.Frames(90);
    EXPECT_EQ(label->GetText(), "Time: 1.50");
    t.world->CreateGameObject("bare")->AddComponent<Test_GameTime>();
    t.Frames(1);
    EXPECT_TRUE(t.log.Contains("<color=red>GameLog:</color> timeText is not assigned."));
}

TEST(ClockTest, InjectedTimeGivesWeekdaysAndUnixSeconds) {
    struct Case {
        int y, m, d, weekday;
    };
    // Weekdays count from Sunday as 0: 1 January 1970 was a Thursday, so 4.
    for (Case c : {Case{1970, 1, 1, 4}, Case{2026, 12, 23, 3}, Case{2024, 2, 29, 4}, Case{2027, 1, 2, 6}}) {
        engine::Clock::SetFixed(engine::Clock::Make(c.y, c.m, c.d, 19, 0, 59));
        EXPECT_EQ(engine::Clock::Local().weekday, c.weekday) << c.y << "-" << c.m << "-" << c.d;
    }
    // One day and one second after the epoch: 86400 + 1.
    engine::Clock::SetFixed(engine::Clock::Make(1970, 1, 2, 0, 0, 1));
    EXPECT_EQ(engine::Clock::UnixSeconds(), 86401);
    // The fixed time would otherwise stay in force for later tests.
    engine::Clock::UseSystem();
    EXPECT_GT(engine::Clock::UnixSeconds(), 1700000000);
}
