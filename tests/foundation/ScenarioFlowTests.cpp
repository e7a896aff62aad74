// The whole spine on the real content: start -> menu -> level 1 -> menu.
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "foundation/EventMgr.h"
#include "foundation/LoadingWnd.h"
#include "foundation/ScenarioMgr.h"
#include "support/TestWorld.h"
#include "ui/InGameGroup.h"
#include "ui/MenuGroup.h"
#include "ui/UIMgr.h"
#include "ui/windows/InGameWnd.h"
#include "ui/windows/MenuWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace {
std::vector<std::string> g_events;
std::vector<double> g_eventTimes; // game time of each entry of g_events
void Record(const char* e) {
    g_events.push_back(e);
    g_eventTimes.push_back(engine::Time::GameTime());
}
void OnTransport() { Record("TransportStart"); }
void OnBefore() { Record("BeforeScenarioLoad"); }
void OnAfter() { Record("AfterScenarioLoad"); }

struct BusProbe {
    BusProbe() {
        EventMgr::AddHandler(EventId::TransportStart, EventMgr::Handler::Bind<&OnTransport>());
        EventMgr::AddHandler(EventId::BeforeScenarioLoad, EventMgr::Handler::Bind<&OnBefore>());
        EventMgr::AddHandler(EventId::AfterScenarioLoad, EventMgr::Handler::Bind<&OnAfter>());
    }
    ~BusProbe() {
        EventMgr::RemoveHandler(EventId::TransportStart, EventMgr::Handler::Bind<&OnTransport>());
        EventMgr::RemoveHandler(EventId::BeforeScenarioLoad, EventMgr::Handler::Bind<&OnBefore>());
        EventMgr::RemoveHandler(EventId::AfterScenarioLoad, EventMgr::Handler::Bind<&OnAfter>());
    }
};

LoadingWnd* TheLoadingWnd() { return engine::World::Current().FindFirstComponent<LoadingWnd>(true); }
std::string Label(LoadingWnd* w, const char* child = "Progress") {
    auto* t = w->GetGameObject()->GetTransform()->Find(child)->GetGameObject()->GetComponent<engine::Text>();
    return t->GetText();
}
} // namespace

class ScenarioFlowTest : public ::testing::Test {
protected:
    test::TestWorld t;
    BusProbe probe;
    void SetUp() override {
        UIMgr::Clear();
        g_events.clear();
        engine::Settings::Close();
        // Past the privacy agreement: the start screen goes on to the menu after its 3 s.
        engine::Config::Set("startup.consent", "1");
        ASSERT_TRUE(engine::SceneManager::LoadScene(0).Ok());
    }
    void TearDown() override { UIMgr::Clear(); }

    // Runs one switch to scene; returns the labels seen and the game time the window was up.
    double Switch(int scene, std::set<std::string>& labels) {
        g_events.clear();
        ScenarioMgr::Instance()->SwitchTo(scene);
        LoadingWnd* w = TheLoadingWnd();
        EXPECT_TRUE(w);
        const double shown = engine::Time::GameTime();
        const bool done = t.RunUntil(
            [&] {
                if (w && w->GetGameObject()->ActiveSelf()) labels.insert(Label(w));
                return engine::SceneManager::ActiveSceneIndex() == scene && !w->GetGameObject()->ActiveSelf();
            },
            20.0f);
        EXPECT_TRUE(done);
        return engine::Time::GameTime() - shown;
    }
};

TEST_F(ScenarioFlowTest, StartMenuLevelMenu) {
    // The start scene leaves for the menu by itself once consent is stored.
    ASSERT_TRUE(t.RunUntil([] { return engine::SceneManager::ActiveSceneIndex() == 1; }, 10.0f));
    ASSERT_TRUE(t.RunUntil([] { return !TheLoadingWnd()->GetGameObject()->ActiveSelf(); }, 10.0f));
    EXPECT_EQ(g_events, (std::vector<std::string>{"TransportStart", "BeforeScenarioLoad", "AfterScenarioLoad"}));
    ASSERT_EQ(UIMgr::GetOpenedGroups().size(), 1u);
    EXPECT_EQ(UIMgr::GetOpenedGroups()[0].Get(), UIMgr::GetGroup<MenuGroup>());
    EXPECT_TRUE(UIMgr::GetWindow<MenuWnd>()->Visible());
    EXPECT_FALSE(UIMgr::GetWindow<InGameWnd>()->Visible());
    LoadingWnd* first = TheLoadingWnd();

    std::set<std::string> labels;
    ScenarioMgr::Instance()->SwitchTo(3);
    ASSERT_TRUE(t.RunUntil([] { return TheLoadingWnd()->GetGameObject()->ActiveSelf(); }, 2.0f));
    EXPECT_EQ(Label(TheLoadingWnd(), "Level"), "第 2 关 · 雾林") << "the loading window names the place";
    ASSERT_TRUE(t.RunUntil([] { return engine::SceneManager::ActiveSceneIndex() == 3 && !TheLoadingWnd()->GetGameObject()->ActiveSelf(); }, 20.0f));
    const double up = Switch(2, labels);
    EXPECT_EQ(g_events, (std::vector<std::string>{"TransportStart", "BeforeScenarioLoad", "AfterScenarioLoad"}));
    EXPECT_GE(up, 4.0) << "the loading window stays up at least four seconds";
    EXPECT_LT(up, 5.5);
    EXPECT_TRUE(labels.count("0%"));
    EXPECT_TRUE(labels.count("50%"));
    EXPECT_TRUE(labels.count("100%"));
    for (const std::string& l : labels) EXPECT_LE(std::stoi(l), 100);
    EXPECT_TRUE(UIMgr::GetWindow<InGameWnd>()->Visible());
    EXPECT_FALSE(UIMgr::GetWindow<MenuWnd>()->Visible());
    ASSERT_EQ(UIMgr::GetOpenedGroups().size(), 1u);
    EXPECT_EQ(UIMgr::GetOpenedGroups()[0].Get(), UIMgr::GetGroup<InGameGroup>());

    labels.clear();
    t.log.Clear();
    Switch(1, labels);
    EXPECT_EQ(TheLoadingWnd(), first) << "later switches reuse the loading window";
    EXPECT_EQ(t.world->FindAllComponents<LoadingWnd>(true).size(), 1u);
    EXPECT_TRUE(labels.count("0%")) << "its label starts again at 0%";
    EXPECT_EQ(t.log.Count("UI组已经注册：MenuGroup"), 1) << "the menu scene's second copy of each group is dropped";
    EXPECT_EQ(t.log.Count("UI组已经注册：InGameGroup"), 1);
    EXPECT_EQ(t.world->FindAllComponents<MenuGroup>().size(), 1u);
    EXPECT_TRUE(UIMgr::GetWindow<MenuWnd>()->Visible());
    EXPECT_FALSE(UIMgr::GetWindow<InGameWnd>()->Visible());
}

TEST_F(ScenarioFlowTest, SwitchToDefaultRaisesAllThreeEventsAndChangesNoGroup) {
    ASSERT_TRUE(t.RunUntil(
        [] { return engine::SceneManager::ActiveSceneIndex() == 1 && !TheLoadingWnd()->GetGameObject()->ActiveSelf(); },
        15.0f));
    const size_t groups = UIMgr::GetOpenedGroups().size();
    // A start scene that does not move on to the menu by itself.
    const std::string overlay = test::TempDir("quietstart");
    std::filesystem::create_directories(overlay + "/Scenes");
    std::ofstream(overlay + "/Scenes/0_Start.json") << R"({"objects": [{"name": "Quiet"}]})";
    engine::Resources::SetOverlayDir(overlay);
    std::set<std::string> labels;
    Switch(0, labels);
    engine::Resources::SetOverlayDir("");
    EXPECT_EQ(g_events, (std::vector<std::string>{"TransportStart", "BeforeScenarioLoad", "AfterScenarioLoad"}));
    EXPECT_EQ(UIMgr::GetOpenedGroups().size(), groups);
}

TEST_F(ScenarioFlowTest, NextScenarioWrapsToTheFirstLevel) {
    struct Case {
        int from;
        int expected;
    };
    // From the last level (9) the next index is not a scene: back to Level1.
    for (Case c : {Case{1, 2}, Case{9, 2}, Case{4, 5}}) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(c.from).Ok());
        ScenarioMgr::Instance()->LoadNextScenario();
        ASSERT_TRUE(t.RunUntil([&] { return engine::SceneManager::ActiveSceneIndex() != c.from; }, 15.0f));
        EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), c.expected) << "from " << c.from;
        t.RunUntil([] { return !TheLoadingWnd()->GetGameObject()->ActiveSelf(); }, 15.0f);
    }
}

TEST_F(ScenarioFlowTest, MissingLoadingWindowTemplateStopsTheSwitch) {
    const std::string overlay = test::TempDir("noloading");
    std::filesystem::create_directories(overlay + "/Resources/UI/Wnds");
    std::ofstream(overlay + "/Resources/UI/Wnds/LoadingWnd.json") << "{\"objects\": []}";
    engine::Resources::SetOverlayDir(overlay);
    ScenarioMgr::Instance()->SwitchTo(2);
    t.Frames(300);
    engine::Resources::SetOverlayDir("");
    EXPECT_TRUE(t.log.Contains("没有找到LoadingWnd"));
    EXPECT_NE(engine::SceneManager::ActiveSceneIndex(), 2);
}

TEST_F(ScenarioFlowTest, ASwitchAskedForWhileTheLoadingWindowIsStillHidingCompletes) {
    ASSERT_TRUE(t.RunUntil(
        [] { return engine::SceneManager::ActiveSceneIndex() == 1 && UIMgr::GetWindow<MenuWnd>()->Visible(); }, 10.0f));
    LoadingWnd* w = TheLoadingWnd();
    ASSERT_TRUE(w->GetGameObject()->ActiveSelf()) << "the hide animation is still running";
    ScenarioMgr::Instance()->SwitchTo(2);
    EXPECT_TRUE(t.RunUntil([] { return engine::SceneManager::ActiveSceneIndex() == 2; }, 10.0f));
}

// Switches asked for in quick succession, at every moment of the previous switch (its open
// animation, its minimum time, its hide animation): each one completes in turn with its own
// loading window and its own four seconds, and the game ends in the scene asked for last. A
// second switch whose window was re-opened just before the first one hid it used to wait for an
// open animation that never ended, and two switches at once shared one timer.
TEST_F(ScenarioFlowTest, SwitchesInQuickSuccessionEachCompleteWithTheirOwnMinimumTime) {
    ASSERT_TRUE(t.RunUntil(
        [] { return engine::SceneManager::ActiveSceneIndex() == 1 && !ScenarioMgr::Instance()->Switching(); }, 15.0f));
    // Two tiny levels, so thirty rounds cost little.
    const std::string overlay = test::TempDir("quicklevels");
    std::filesystem::create_directories(overlay + "/Scenes");
    std::ofstream(overlay + "/Scenes/3_Level2.json") << R"({"objects": [{"name": "A"}]})";
    std::ofstream(overlay + "/Scenes/4_Level3.json") << R"({"objects": [{"name": "B"}]})";
    engine::Resources::SetOverlayDir(overlay);
    // Ten rounds over the first switch's opening and minimum time (0 .. 2.7 s after it was asked
    // for), thirty finely spaced over its end (3.0 .. 4.93 s): the hang needed the second
    // request in the quarter second before the first switch hid its window.
    constexpr int ROUNDS = 40;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int first = round % 2 ? 3 : 4, second = round % 2 ? 4 : 3;
        const int gapFrames = round < 10 ? round * 18 : 180 + (round - 10) * 4;
        g_events.clear();
        g_eventTimes.clear();
        ScenarioMgr::Instance()->SwitchTo(first);
        t.Frames(gapFrames);
        ScenarioMgr::Instance()->SwitchTo(second);
        ASSERT_TRUE(t.RunUntil(
            [] { return !ScenarioMgr::Instance()->Switching() && !TheLoadingWnd()->GetGameObject()->ActiveSelf(); },
            30.0f))
            << "a switch hung";
        EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), second);
        ASSERT_EQ(g_events, (std::vector<std::string>{"TransportStart", "BeforeScenarioLoad", "AfterScenarioLoad",
                                                      "TransportStart", "BeforeScenarioLoad", "AfterScenarioLoad"}));
        EXPECT_GE(g_eventTimes[2] - g_eventTimes[1], 4.0 - 1e-6) << "the first switch kept its minimum time";
        EXPECT_GE(g_eventTimes[5] - g_eventTimes[4], 4.0 - 1e-6) << "the second switch has its own minimum time";
    }
    engine::Resources::SetOverlayDir("");
}

// A second request for the scene a switch is already heading to (a second tap on the start
// button) is dropped; a switch asked for while the level is paused still runs to its end.
TEST_F(ScenarioFlowTest, ARepeatedRequestIsDroppedAndAPausedGameStillSwitches) {
    ASSERT_TRUE(t.RunUntil(
        [] { return engine::SceneManager::ActiveSceneIndex() == 1 && !ScenarioMgr::Instance()->Switching(); }, 15.0f));
    const int loads = ScenarioMgr::Instance()->Loads();
    g_events.clear();
    engine::Time::SetTimeScale(0.0f);
    ScenarioMgr::Instance()->SwitchTo(3);
    t.Frames(5);
    ScenarioMgr::Instance()->SwitchTo(3);
    ASSERT_TRUE(t.RunUntil(
        [] { return !ScenarioMgr::Instance()->Switching() && !TheLoadingWnd()->GetGameObject()->ActiveSelf(); },
        20.0f));
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 3);
    EXPECT_EQ(ScenarioMgr::Instance()->Loads(), loads + 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "BeforeScenarioLoad"), 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}
