// The game-flow scripts of the fail window's ways on, the level select, replay and the way on,
// and what pauses a level, run through the game binary as a player meets them
// (tests/scenarios/flow_*.jsonl).
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
struct FlowScript {
    const char* script;
    const char* args;
};
class GameFlowScriptTest : public ::testing::TestWithParam<FlowScript> {};

std::string Tail(const std::string& s) { return s.substr(s.size() > 4000 ? s.size() - 4000 : 0); }
} // namespace

TEST_P(GameFlowScriptTest, RunsToTheEnd) {
    const FlowScript& s = GetParam();
    const std::string dir = test::FreshRunDir(s.script);
    const test::GameRun r = test::RunScript(dir, s.script, s.args);
    EXPECT_EQ(r.exitCode, 0) << Tail(r.output);
    std::filesystem::remove_all(dir);
}

// The scripts where the test pilot plays a level run on a seed whose chasers it beats (the
// chasers' starts vary with the seed, and the pilot loses some seeds of the later levels).
INSTANTIATE_TEST_SUITE_P(
    GameFlow, GameFlowScriptTest,
    ::testing::Values(FlowScript{"flow_fail_ways", ""}, FlowScript{"flow_replay_and_continue", ""},
                      FlowScript{"flow_last_level", "--set random.seed=2"}, FlowScript{"flow_level_select", ""},
                      FlowScript{"flow_pause_stack", ""},
                      FlowScript{"flow_pause_ad_screen",
                                 "--set host.kind=substitute --set host.channel=2 --set ads.paramIndex=1"},
                      FlowScript{"flow_revive_label", ""}),
    [](const auto& info) { return std::string(info.param.script); });

// The treasure window over the fail window on the Vivo package: the shipped desktop parameter
// set (whose rule offers the treasure) given the VivoApk platform through a content overlay.
TEST(GameFlowTreasure, TheFailWindowsButtonsStayPressableUnderTheTreasureWindow) {
    const std::filesystem::path dir = test::FreshRunDir("flow_treasure_fail");
    std::ifstream in(GAME_SOURCE_DIR "/content/Resources/广告参数SO.json");
    nlohmann::json params = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(params.is_discarded());
    const int index = params["currentParamIndex"];
    params["adParams"][index]["platform"] = 1; // VivoApk
    std::filesystem::create_directories(dir / "overlay/Resources");
    std::ofstream(dir / "overlay/Resources/广告参数SO.json") << params.dump();
    const test::GameRun r = test::RunScript(dir.string(), "flow_treasure_fail",
                                            "--content-overlay '" + (dir / "overlay").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << Tail(r.output);
    std::filesystem::remove_all(dir);
}
