// Plays level 1 through the game binary, headless, with the committed scenario scripts: the
// pilot drives the same touch path a player's fingers do.
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

test::GameRun Play(const std::string& script) { return test::RunScript(test::FreshRunDir("level1-" + script), script); }

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Level1Scenario, SevenTotemsInOrderThenTheDeathZoneWinsTheLevel) {
    const test::GameRun r = Play("level1_win");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Count(r.output, "图腾索引 " + std::to_string(i) + " 被激活!"), 1) << i;
    EXPECT_EQ(Count(r.output, "图腾激活顺序错误"), 0);
    EXPECT_EQ(Count(r.output, "caught by"), 0) << "the chasers never reach the player";
    EXPECT_EQ(Count(r.output, "[error]"), 0) << "the level content loads cleanly";
}

TEST(Level1Scenario, ASmallWindowPlaysLikeTheUsualOne) {
    // The windows, the HUD and the touch controls scale with the window: in 640 x 360 they do
    // not cover the view twice over and overlap each other, and the same fingers win the level.
    const test::GameRun r = test::RunScript(test::FreshRunDir("level1-small-window"), "level1_win",
                                            "--set window.width=640 --set window.height=360");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Count(r.output, "caught by"), 0);
}

// Scripts whose own expectations carry the claim (a failed one ends the run with exit code 3
// and the line saying what was expected): two chasers in one frame kill once; the touch
// controls and the action map drive the player; a player standing still is caught; the route
// marker follows the totems and a close chaser out of sight shows at the edge; once the strike
// has begun every chaser stands down, through a revive too; a player who stops at the first
// totem has time to look for the way on.
class Level1Script : public ::testing::TestWithParam<const char*> {};

TEST_P(Level1Script, ItsExpectationsHold) {
    const test::GameRun r = Play(GetParam());
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Level1, Level1Script,
                         ::testing::Values("level1_caught", "level1_controls", "level1_standing_still",
                                           "level1_markers", "level1_stand_down", "level1_first_totem"));

} // namespace
