// Plays every level through the game binary, headless, with the committed scenario scripts:
// the pilot wins levels 2 to 8 with the stick, the look pad and the interact button; a player
// who stands still is caught, but only some seconds after the loading window has gone.
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <string>

namespace {

// No chaser reaches a still player sooner than this after the loading window has gone.
constexpr double FAIR_START_SECONDS = 4.0;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

double GameTimeIn(const std::string& file) {
    std::ifstream in(file);
    if (!in) return -1.0;
    return nlohmann::json::parse(in).value("gameTime", -1.0);
}

// Levels 2 to 8 are played by one script each for the win and the catch
// (tests/scenarios/level_win.jsonl, level_caught.jsonl): "{level}" is the level, "{scene}" its
// build index, and a line marked "{gate}" stays only where the pilot opens a gate on its way.
struct LevelCase {
    int level;
    bool opensGate;
};
constexpr LevelCase LEVELS[] = {{2, false}, {3, false}, {4, true}, {5, false}, {6, false}, {7, true}, {8, false}};

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Writes the level's script into dir and returns its path.
std::string LevelScript(const std::string& dir, const std::string& kind, const LevelCase& c) {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/scenarios/level_" + kind + ".jsonl");
    std::string script, line;
    while (std::getline(in, line)) {
        if (line.rfind("{gate}", 0) == 0) {
            if (!c.opensGate) continue;
            line.erase(0, 6);
        }
        script += line + "\n";
    }
    script = Replace(Replace(script, "{level}", std::to_string(c.level)), "{scene}", std::to_string(c.level + 1));
    const std::string path = dir + "/level" + std::to_string(c.level) + "_" + kind + ".jsonl";
    std::ofstream(path) << script;
    return path;
}

class LevelWin : public ::testing::TestWithParam<LevelCase> {};
class FairStart : public ::testing::TestWithParam<int> {};

// The seed decides where and when each chaser wakes (its jitter); the test pilot wins most
// seeds of every level, not all (./dev bench difficulty), and this one on every level.
constexpr const char* WIN_SEED = "--set random.seed=2";

TEST_P(LevelWin, ThePilotWinsTheLevel) {
    const LevelCase& c = GetParam();
    const std::string dir = test::FreshRunDir("level" + std::to_string(c.level) + "_win");
    const test::GameRun r = test::RunGame(dir, "--script '" + LevelScript(dir, "win", c) + "' " + WIN_SEED);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Count(r.output, "图腾索引 " + std::to_string(i) + " 被激活!"), 1) << i;
    EXPECT_EQ(Count(r.output, "图腾激活顺序错误"), 0);
    EXPECT_EQ(Count(r.output, "caught by"), 0);
    EXPECT_GE(Count(r.output, "DeathZone: strike 7 of 7"), 1) << "a chaser followed the player into the death zone";
    EXPECT_EQ(Count(r.output, "[error]"), 0) << "the level content loads cleanly";
}

TEST_P(FairStart, AStillPlayerIsCaughtOnlyAfterTheLoadingWindowAndAFewSeconds) {
    const int level = GetParam();
    const std::string dir = test::FreshRunDir("level" + std::to_string(level) + "_caught");
    // Level 1 has a script of its own; the others share one.
    const test::GameRun r = level == 1 ? test::RunScript(dir, "level1_standing_still")
                                       : test::RunGame(dir, "--script '" + LevelScript(dir, "caught", {level, false}) + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string stem = dir + "/level" + std::to_string(level);
    const double start = GameTimeIn(stem + "-start.json"), caught = GameTimeIn(stem + "-caught.json");
    ASSERT_GE(start, 0.0);
    ASSERT_GE(caught, 0.0);
    EXPECT_GE(caught - start, FAIR_START_SECONDS);
    RecordProperty("caught_after_seconds", std::to_string(caught - start));
    std::cout << "level " << level << ": a still player is caught " << caught - start
              << " s after the loading window\n";
}

std::string LevelName(const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); }
std::string CaseName(const ::testing::TestParamInfo<LevelCase>& info) {
    return "Level" + std::to_string(info.param.level);
}
// Level 1's win is played step by step in Level1ScenarioTests.
INSTANTIATE_TEST_SUITE_P(Levels, LevelWin, ::testing::ValuesIn(LEVELS), CaseName);
INSTANTIATE_TEST_SUITE_P(Levels, FairStart, ::testing::Range(1, 9), LevelName);

} // namespace

namespace {

// The headless main job: start scene, menu, levels 1 to 8 by the pilot, one revive.
TEST(Autoplay, WinsAllEightLevelsFromTheStartSceneAndRevivesByRewardedVideo) {
    const test::GameRun r = test::RunGame(test::FreshRunDir("autoplay"), "--autoplay");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (int level = 1; level <= 8; ++level) {
        EXPECT_EQ(Count(r.output, "\nlevel " + std::to_string(level) + ": won "), 1) << level;
        EXPECT_EQ(Count(r.output, "level " + std::to_string(level) + ": lost"), 0) << level;
    }
    // Level 1's player stands still until caught, so the run always revives once; the test pilot
    // may be caught again in a later level of this seed and revive there too.
    EXPECT_EQ(Count(r.output, "autoplay: 8 of 8 levels won, "), 1) << r.output;
    EXPECT_EQ(Count(r.output, "autoplay: level 1: caught (standing still), revive by rewarded video"), 1);
    EXPECT_GE(Count(r.output, "请求调用激励视频"), 1) << "the revive went through the rewarded video";
    EXPECT_EQ(Count(r.output, "[error]"), 0);
}

TEST(Autoplay, ALostLevelGivesExitCodeOne) {
    // A pilot with no time to play loses level 1 and says so.
    const test::GameRun r = test::RunGame(test::FreshRunDir("autoplay-lost"),
                                          "--autoplay --set autoplay.last=1 --set autoplay.levelSeconds=5");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(Count(r.output, "level 1: lost"), 1) << r.output;
    EXPECT_EQ(Count(r.output, "autoplay: 0 of 1 levels won"), 1) << r.output;
}

} // namespace
