// The game-flow windows' buttons on the real menu scene (both groups live there).
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"
#include "ui/UIMgr.h"
#include "ui/windows/FailWnd.h"
#include "ui/windows/PauseWnd.h"
#include "ui/windows/WinWnd.h"
#include "controls/CryBtn.h"
#include "controls/JumpBtn.h"
#include "controls/LookDelta.h"
#include "controls/MoveStick.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "foundation/LevelHooks.h"
#include "ui/windows/LevelProgress.h"
#include "ui/windows/ControllerWnd.h"
#include "ui/windows/InGameWnd.h"
#include "ui/windows/MenuWnd.h"
#include "foundation/ScenarioMgr.h"
#include "ui/windows/PauseBtn.h"

#include <gtest/gtest.h>

class FlowWindowsTest : public ::testing::Test {
protected:
    test::TestWorld t;
    void SetUp() override {
        UIMgr::Clear();
        engine::Settings::Close();
        ASSERT_TRUE(engine::SceneManager::LoadScene(1).Ok());
        t.Frames(2);
    }
    void TearDown() override { UIMgr::Clear(); }
    bool SceneBecomes(int scene) {
        return t.RunUntil([&] { return engine::SceneManager::ActiveSceneIndex() == scene; }, 10.0f);
    }
};

TEST_F(FlowWindowsTest, PauseShowsTwiceStopsTimeAndAnyCloseRestartsIt) {
    UIMgr::OpenWnd<PauseWnd>();
    EXPECT_EQ(t.log.Count("PauseWnd OnShow"), 2) << "once more from the activation of its object";
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    UIMgr::GetWindow<PauseWnd>()->ReturnToMainMenu();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "set back before the scene load begins";
    EXPECT_TRUE(SceneBecomes(1));
}

// Replay from the win window loads the level being played again; "继续" goes on to the next
// level, and after the last level to the menu.
TEST_F(FlowWindowsTest, ReplayLoadsTheLevelBeingPlayedAndContinueGoesOn) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(4).Ok()); // playing the third level
    UIMgr::OpenWnd<WinWnd>();
    UIMgr::GetWindow<WinWnd>()->ContinueGame();
    EXPECT_TRUE(SceneBecomes(5)) << "continue starts the fourth level";
    t.RunUntil([] { return !ScenarioMgr::Instance()->Switching(); }, 15.0f);
    const int before = t.world->ActiveSceneHandle();
    UIMgr::OpenWnd<WinWnd>();
    UIMgr::GetWindow<WinWnd>()->RestartGame();
    EXPECT_TRUE(t.RunUntil([&] { return t.world->ActiveSceneHandle() != before; }, 10.0f));
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 5) << "replay loads the level being played";
    t.RunUntil([] { return !ScenarioMgr::Instance()->Switching(); }, 15.0f);
    ASSERT_TRUE(engine::SceneManager::LoadScene(9).Ok());
    UIMgr::OpenWnd<WinWnd>();
    UIMgr::GetWindow<WinWnd>()->ContinueGame();
    EXPECT_TRUE(SceneBecomes(1)) << "after the last level continue leads to the menu";
}

TEST_F(FlowWindowsTest, RetryReloadsTheSceneBeingPlayed) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(4).Ok());
    const int before = t.world->ActiveSceneHandle();
    UIMgr::OpenWnd<FailWnd>();
    UIMgr::GetWindow<FailWnd>()->OnBtnRetryClick();
    EXPECT_TRUE(t.RunUntil([&] { return t.world->ActiveSceneHandle() != before; }, 10.0f))
        << "the scene was loaded again";
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 4);
}

TEST_F(FlowWindowsTest, ReviveWithoutAPlayerLeavesTheFailWindowOpen) {
    UIMgr::OpenWnd<FailWnd>();
    t.Frames(30);
    FailWnd::ReviveCallback();
    t.Frames(30);
    EXPECT_TRUE(UIMgr::GetWindow<FailWnd>()->Visible());
}

// A window that is up takes every tap: the pause button, the stick, the look pad and the action
// buttons under it get nothing. The controls are built from their template after the windows,
// so a hit test that went by creation order let them win over the window above.
TEST_F(FlowWindowsTest, AnOpenWindowTakesEveryTapOverTheLevelControls) {
    engine::World& w = *t.world;
    auto centre = [](engine::Component* c) {
        return engine::UIScreen::Rect(*c->GetComponent<engine::RectTransform>()).Center();
    };
    const std::vector<std::pair<const char*, glm::vec2>> points = {
        {"pause button", centre(w.FindFirstComponent<PauseBtn>())},
        {"stick", centre(w.FindFirstComponent<MoveStick>())},
        {"look pad", centre(w.FindFirstComponent<LookDelta>())},
        {"jump button", centre(w.FindFirstComponent<JumpBtn>())},
        {"scream button", centre(w.FindFirstComponent<CryBtn>())},
    };
    // With no window up, each point reaches its control.
    for (const auto& [name, at] : points) {
        engine::GameObject* hit = engine::EventSystem::RaycastTopmost(at);
        ASSERT_TRUE(hit) << name;
        EXPECT_TRUE(hit->FindComponentAbove<InGameWnd>() || hit->FindComponentAbove<ControllerWnd>()) << name;
    }
    EXPECT_FALSE(engine::EventSystem::ScreenCovered());
    auto check = [&](UIWindowEntity* wnd) {
        SCOPED_TRACE(wnd->GetType().name);
        EXPECT_TRUE(engine::EventSystem::ScreenCovered());
        for (const auto& [name, at] : points) {
            engine::GameObject* hit = engine::EventSystem::RaycastTopmost(at);
            ASSERT_TRUE(hit) << name;
            EXPECT_EQ(hit->FindComponentAbove<UIWindowEntity>(), wnd) << name << " is covered by the window";
        }
    };
    check(UIMgr::OpenWnd<PauseWnd>());
    UIMgr::CloseWnd<PauseWnd>();
    t.Frames(30);
    check(UIMgr::OpenWnd<WinWnd>());
    UIMgr::CloseWnd<WinWnd>();
    t.Frames(30);
    check(UIMgr::OpenWnd<FailWnd>());
    UIMgr::CloseWnd<FailWnd>();
    t.Frames(30);
    EXPECT_FALSE(engine::EventSystem::ScreenCovered()) << "closed windows let taps through again";
    EXPECT_TRUE(engine::EventSystem::RaycastTopmost(points[0].second)->FindComponentAbove<PauseBtn>());
}

// A won level stores the next level's scene for the menu's start button, once per visit of the
// level; after the last level comes the first.
TEST_F(FlowWindowsTest, AWinStoresTheNextLevelOncePerVisit) {
    struct Case {
        int scene, stored, level;
    };
    for (Case c : {Case{2, 3, 1}, Case{5, 6, 4}, Case{9, 2, 8}}) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(c.scene).Ok());
        t.log.Clear();
        UIMgr::OpenWnd<WinWnd>();
        UIMgr::CloseWnd<WinWnd>();
        t.Frames(30);
        engine::Settings::SetInt("CurrentLevel", 7); // changed behind its back: a second win must not rewrite it
        UIMgr::OpenWnd<WinWnd>();
        EXPECT_EQ(engine::Settings::GetInt("CurrentLevel"), 7) << "scene " << c.scene << ": recorded once";
        EXPECT_EQ(t.log.Count("关完成"), 1) << "scene " << c.scene;
        EXPECT_EQ(LevelProgress::LevelNumber(c.scene), c.level);
        EXPECT_EQ(LevelProgress::NextLevelScene(c.scene), c.stored);
        UIMgr::CloseWnd<WinWnd>();
        t.Frames(30);
    }
    int reported = 0;
    LevelHooks::SetLevelCompleteHook([&](int level) { reported = level; });
    ASSERT_TRUE(engine::SceneManager::LoadScene(3).Ok());
    UIMgr::OpenWnd<WinWnd>();
    EXPECT_EQ(engine::Settings::GetInt("CurrentLevel"), 4);
    EXPECT_EQ(reported, 2) << "the behaviour reporter hears the level number";
    LevelHooks::SetLevelCompleteHook(nullptr);
}

// The start button starts the stored level; a stored value that names no level starts level 1
// instead of nothing.
TEST_F(FlowWindowsTest, StartButtonStartsTheStoredLevelOrTheFirstOne) {
    struct Case {
        int stored, scene;
    };
    for (Case c : {Case{42, 2}, Case{6, 6}, Case{1, 2}}) {
        engine::Settings::SetInt("CurrentLevel", c.stored);
        UIMgr::GetWindow<MenuWnd>()->StartBtnOnClick();
        EXPECT_TRUE(SceneBecomes(c.scene)) << "stored " << c.stored;
        t.RunUntil([] { return !ScenarioMgr::Instance()->Switching(); }, 15.0f);
    }
}

// Wins unlock the level after them and the highest level unlocked never goes down: replaying an
// early level leaves the later ones open, and after the last level all eight stay open while
// the start button offers the first again. A store from before the key unlocks up to the level
// its start button offered.
TEST_F(FlowWindowsTest, WinsUnlockLevelsThatStayOpen) {
    auto win = [&](int scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene).Ok());
        UIMgr::OpenWnd<WinWnd>();
        UIMgr::CloseWnd<WinWnd>();
        t.Frames(30);
    };
    engine::Settings::SetInt("CurrentLevel", 5);
    EXPECT_EQ(LevelProgress::HighestUnlockedScene(), 5) << "an older store";
    EXPECT_TRUE(LevelProgress::IsUnlocked(5));
    EXPECT_FALSE(LevelProgress::IsUnlocked(6));
    win(2); // replaying the first level
    EXPECT_EQ(engine::Settings::GetInt("CurrentLevel"), 3);
    EXPECT_EQ(engine::Settings::GetInt(LevelProgress::HIGHEST_LEVEL_KEY), 5) << "never lowered by a replay";
    win(5);
    EXPECT_EQ(engine::Settings::GetInt(LevelProgress::HIGHEST_LEVEL_KEY), 6);
    win(9);
    EXPECT_EQ(engine::Settings::GetInt("CurrentLevel"), 2) << "the start button offers the first level again";
    EXPECT_EQ(engine::Settings::GetInt(LevelProgress::HIGHEST_LEVEL_KEY), 9);
    for (int scene = 2; scene <= 9; ++scene) EXPECT_TRUE(LevelProgress::IsUnlocked(scene)) << scene;
    EXPECT_FALSE(LevelProgress::IsUnlocked(1)) << "the menu is no level";
    win(2);
    EXPECT_EQ(LevelProgress::HighestUnlockedScene(), 9) << "all eight stay open";
}
