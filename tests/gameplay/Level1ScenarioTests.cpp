// Plays level 1 through the game binary, headless, with the committed scenario scripts: the
// pilot drives the same touch path a player's fingers do.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct GameRun {
    int exitCode;
    std::string output;
};

GameRun Play(const std::string& script) {
    const auto dir = std::filesystem::temp_directory_path() / ("nightchase-level1-" + script + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string cmd = "cd '" + dir.string() + "' && ALSOFT_DRIVERS=null '" GAME_BINARY "' --headless --content '" GAME_SOURCE_DIR
                            "/content' --data-dir '" + dir.string() + "/data' --script '" GAME_SOURCE_DIR "/tests/scenarios/" +
                            script + ".jsonl' 2>&1";
    std::array<char, 4096> buf{};
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Level1Scenario, SevenTotemsInOrderThenTheDeathZoneWinsTheLevel) {
    const GameRun r = Play("level1_win");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Count(r.output, "图腾索引 " + std::to_string(i) + " 被激活!"), 1) << i;
    EXPECT_EQ(Count(r.output, "图腾激活顺序错误"), 0);
    EXPECT_EQ(Count(r.output, "caught by"), 0) << "the chasers never reach the player";
    EXPECT_EQ(Count(r.output, "[error]"), 0) << "the level content loads cleanly";
}

TEST(Level1Scenario, TwoChasersInOneFrameKillThePlayerOnce) {
    const GameRun r = Play("level1_caught");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Count(r.output, "PlayerController: caught by"), 1);
}

TEST(Level1Scenario, TouchControlsAndTheActionMapDriveThePlayer) {
    const GameRun r = Play("level1_controls");
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

TEST(Level1Scenario, StandingStillGetsThePlayerCaught) {
    const GameRun r = Play("level1_standing_still");
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
