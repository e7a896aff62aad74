// Runs committed scenario scripts through the game binary, headless, as CI and a tester would.
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

using test::FreshRunDir;
using test::RunGame;
using test::RunScript;

TEST(ScenarioScriptTest, SpineScriptGoesStartMenuLevelMenu) {
    const std::string dir = FreshRunDir("spine");
    const auto start = std::chrono::steady_clock::now();
    test::GameRun r = RunScript(dir, "spine");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dir + "/spine-dump.json");
    ASSERT_TRUE(in) << "the script's dump step wrote its file";
    nlohmann::json d = nlohmann::json::parse(in);
    EXPECT_EQ(d["scene"], 1);
    EXPECT_EQ(d["openedGroups"], nlohmann::json::array({"MenuGroup"}));
    EXPECT_EQ(d["windows"]["MenuWnd"], true);
    EXPECT_GT(d["gameTime"].get<double>(), 8.0) << "two switches of at least four seconds each";
    RecordProperty("wall_seconds", std::to_string(wall));
}

TEST(ScenarioScriptTest, FailedExpectationEndsWithExitCodeThreeAndSaysWhatWasFound) {
    const std::string dir = FreshRunDir("fail");
    std::ofstream(dir + "/bad.jsonl") << "{\"until\": {\"scene\": 1}, \"timeout\": 10}\n{\"expect\": {\"window:MenuWnd\": false}}\n";
    test::GameRun r = RunGame(dir, "--script bad.jsonl");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.output.find("bad.jsonl:2: expected window:MenuWnd = false, found true"), std::string::npos) << r.output;
}

TEST(ScenarioScriptTest, BadCommandLinesAndScriptsAreRefused) {
    const std::string dir = FreshRunDir("bad");
    std::ofstream(dir + "/broken.jsonl") << "{\"wait\": 1}\nnot json\n";
    test::GameRun r = RunGame(dir, "--script broken.jsonl");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("broken.jsonl:2: a step is one JSON object per line"), std::string::npos) << r.output;
    r = RunGame(dir, "--set novalue --frames 1");
    EXPECT_EQ(r.exitCode, 2);
    std::ofstream(dir + "/unknown.jsonl") << "{\"fly\": 3}\n";
    r = RunGame(dir, "--script unknown.jsonl");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.output.find("unknown step"), std::string::npos) << r.output;
}

TEST(ScenarioScriptTest, HeadlessRunOfSixHundredFramesExitsCleanlyAndDumpsState) {
    const std::string dir = FreshRunDir("frames");
    test::GameRun r = RunGame(dir, "--frames 600 --dump state.json --set random.seed=7");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json d = nlohmann::json::parse(std::ifstream(dir + "/state.json"));
    EXPECT_EQ(d["frame"], 600);
    EXPECT_NEAR(d["gameTime"].get<double>(), 10.0, 1e-3);
    EXPECT_TRUE(d["objects"].is_array());
    EXPECT_FALSE(d["objects"].empty());
}

TEST(ScenarioScriptTest, FlowWindowsPauseReviveAndRestart) {
    const std::string dir = FreshRunDir("flow");
    test::GameRun r = RunScript(dir, "flow_windows");
    ASSERT_EQ(r.exitCode, 0) << r.output;
}
