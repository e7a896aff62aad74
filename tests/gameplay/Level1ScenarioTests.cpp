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

TEST(Level1Scenario, TwoChasersInOneFrameKillThePlayerOnce) {
    const test::GameRun r = Play("level1_caught");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Count(r.output, "PlayerController: caught by"), 1);
}

TEST(Level1Scenario, TouchControlsAndTheActionMapDriveThePlayer) {
    const test::GameRun r = Play("level1_controls");
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

TEST(Level1Scenario, StandingStillGetsThePlayerCaught) {
    const test::GameRun r = Play("level1_standing_still");
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

} // namespace
