// The game-flow windows' buttons on the real menu scene (both groups live there).
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"
#include "ui/UIMgr.h"
#include "ui/windows/FailWnd.h"
#include "ui/windows/PauseWnd.h"
#include "ui/windows/WinWnd.h"

#include <gtest/gtest.h>

class FlowWindowsTest : public ::testing::Test {
protected:
    test::TestWorld t;
    void SetUp() override {
        UIMgr::Clear();
        engine::Settings::Close();
        ASSERT_TRUE(engine::SceneManager::LoadScene(1));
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

TEST_F(FlowWindowsTest, RestartAlwaysLoadsTheFirstLevelAndContinueOnlyCloses) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(4)); // playing the third level
    UIMgr::OpenWnd<WinWnd>();
    UIMgr::GetWindow<WinWnd>()->ContinueGame();
    t.Frames(60);
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 4);
    EXPECT_FALSE(UIMgr::GetWindow<WinWnd>()->Visible());
    UIMgr::OpenWnd<WinWnd>();
    UIMgr::GetWindow<WinWnd>()->RestartGame();
    EXPECT_TRUE(SceneBecomes(2)) << "restart loads Level1, not the scene being played";
}

TEST_F(FlowWindowsTest, RetryReloadsTheSceneBeingPlayed) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(4));
    const int before = t.world->ActiveSceneHandle();
    UIMgr::OpenWnd<FailWnd>();
    UIMgr::GetWindow<FailWnd>()->OnBtnRetryClick();
    EXPECT_TRUE(t.RunUntil([&] { return t.world->ActiveSceneHandle() != before; }, 10.0f)) << "the scene was loaded again";
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 4);
}

TEST_F(FlowWindowsTest, ReviveWithoutAPlayerLeavesTheFailWindowOpen) {
    UIMgr::OpenWnd<FailWnd>();
    t.Frames(30);
    FailWnd::ReviveCallback();
    t.Frames(30);
    EXPECT_TRUE(UIMgr::GetWindow<FailWnd>()->Visible());
}
