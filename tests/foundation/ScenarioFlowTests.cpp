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

#include <fstream>
#include <set>

namespace {
std::vector<std::string> g_events;
void OnTransport() { g_events.push_back("TransportStart"); }
void OnBefore() { g_events.push_back("BeforeScenarioLoad"); }
void OnAfter() { g_events.push_back("AfterScenarioLoad"); }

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

LoadingWnd* TheLoadingWnd() { return engine::World::Current().FindObjectOfType<LoadingWnd>(true); }
std::string Label(LoadingWnd* w) {
    auto* t = w->GetGameObject()->GetTransform()->Find("Progress")->GetGameObject()->GetComponent<engine::Text>();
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
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    }
    void TearDown() override { UIMgr::Clear(); }

    // Runs one switch to scene; returns the labels seen and the game time the window was up.
    double Switch(int scene, std::set<std::string>& labels) {
        g_events.clear();
        ScenarioMgr::Instance()->SwitchTo(scene);
        LoadingWnd* w = TheLoadingWnd();
        EXPECT_TRUE(w);
        const double shown = engine::Time::GameTime();
        const bool done = t.RunUntil([&] {
            if (w && w->GetGameObject()->ActiveSelf()) labels.insert(Label(w));
            return engine::SceneManager::ActiveSceneIndex() == scene && !w->GetGameObject()->ActiveSelf();
        }, 20.0f);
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
    EXPECT_EQ(t.world->FindObjectsOfType<LoadingWnd>(true).size(), 1u);
    EXPECT_TRUE(labels.count("0%")) << "its label starts again at 0%";
    EXPECT_EQ(t.log.Count("UI组已经注册：MenuGroup"), 1) << "the menu scene's second copy of each group is dropped";
    EXPECT_EQ(t.log.Count("UI组已经注册：InGameGroup"), 1);
    EXPECT_EQ(t.world->FindObjectsOfType<MenuGroup>().size(), 1u);
    EXPECT_TRUE(UIMgr::GetWindow<MenuWnd>()->Visible());
    EXPECT_FALSE(UIMgr::GetWindow<InGameWnd>()->Visible());
}

TEST_F(ScenarioFlowTest, SwitchToDefaultRaisesAllThreeEventsAndChangesNoGroup) {
    ASSERT_TRUE(t.RunUntil([] { return engine::SceneManager::ActiveSceneIndex() == 1 && !TheLoadingWnd()->GetGameObject()->ActiveSelf(); }, 15.0f));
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
        ASSERT_TRUE(engine::SceneManager::LoadScene(c.from));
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
    ASSERT_TRUE(t.RunUntil([] { return engine::SceneManager::ActiveSceneIndex() == 1 && UIMgr::GetWindow<MenuWnd>()->Visible(); }, 10.0f));
    LoadingWnd* w = TheLoadingWnd();
    ASSERT_TRUE(w->GetGameObject()->ActiveSelf()) << "the hide animation is still running";
    ScenarioMgr::Instance()->SwitchTo(2);
    EXPECT_TRUE(t.RunUntil([] { return engine::SceneManager::ActiveSceneIndex() == 2; }, 10.0f));
}
