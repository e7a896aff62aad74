// What holds the level paused: holders stack, each counts once, and a scene switch drops them.
#include "ui/hud/LevelPause.h"

#include "engine/core/Time.h"
#include "foundation/EventMgr.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

class LevelPauseTest : public ::testing::Test {
protected:
    test::TestWorld t;
    void SetUp() override { LevelPause::ReleaseAll(); }
    void TearDown() override { LevelPause::ReleaseAll(); }
};

TEST_F(LevelPauseTest, TheLevelRunsOnlyWhenTheLastHolderLetsGo) {
    LevelPause::Hold("HUDWnd#1");
    LevelPause::Hold("PauseWnd");
    LevelPause::Hold("PauseWnd"); // the pause window shows twice when it opens
    EXPECT_EQ(LevelPause::Count(), 2u);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    LevelPause::Release("PauseWnd"); // closing the pause window over the dialog
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the dialog still holds the level";
    LevelPause::Release("PauseWnd");
    LevelPause::Release("nobody");
    EXPECT_EQ(LevelPause::Count(), 1u);
    LevelPause::Release("HUDWnd#1");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(LevelPauseTest, ASceneSwitchDropsEveryHold) {
    LevelPause::Hold("TreasureWnd");
    EventMgr::CallEvent(EventId::TransportStart);
    EXPECT_EQ(LevelPause::Count(), 0u);
    engine::Time::SetTimeScale(1.0f); // as the switch does
    LevelPause::Hold("PauseWnd");
    LevelPause::Release("PauseWnd");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "a hold from before the switch does not pause the new scene";
}
