// The game-flow scripts of tests/scenarios/flow_*.jsonl, run through the game binary as a player
// would meet them: windows that block, keys through the buttons' rules, revive protection, a win
// that waits for a live player, progression to the next level, and starting at any scene.
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct FlowScript {
    const char* script;
    const char* args;
};
class FlowScriptTest : public ::testing::TestWithParam<FlowScript> {};
} // namespace

TEST_P(FlowScriptTest, RunsToTheEnd) {
    const FlowScript& s = GetParam();
    const std::string dir = test::FreshRunDir(s.script);
    const test::GameRun r = test::RunScript(dir, s.script, s.args);
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Flow, FlowScriptTest,
                         ::testing::Values(FlowScript{"flow_modal", ""}, FlowScript{"flow_escape_pause", ""},
                                           FlowScript{"flow_revive", ""}, FlowScript{"flow_dead_and_won", ""},
                                           FlowScript{"flow_start_anywhere", "--scene 4"}),
                         [](const auto& info) { return std::string(info.param.script); });

TEST(StartAnywhere, ASceneThatDoesNotExistIsRefused) {
    const std::string dir = test::FreshRunDir("badscene");
    const test::GameRun r = test::RunGame(dir, "--scene 12 --frames 5");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("--scene 12: no such scene"), std::string::npos) << r.output;
}
