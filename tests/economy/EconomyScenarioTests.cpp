// The economy through the game binary, headless, as a tester plays it: a won level pays its
// coins through the coin flight, the coin bar's "+" grants 1000 coins for the video, and the
// menu's stamina panel runs on an injected clock that the script moves either way.
#include "engine/render/Texture.h"

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Pixels of a region (fractions of the screen, y from the top) that look like a gold coin.
int GoldPixels(const engine::Texture& shot, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = int(y0 * float(shot.Height())); y < int(y1 * float(shot.Height())); ++y)
        for (int x = int(x0 * float(shot.Width())); x < int(x1 * float(shot.Width())); ++x) {
            const uint8_t* p = &shot.Pixels()[(size_t(y) * size_t(shot.Width()) + size_t(x)) * 4];
            n += p[0] > 200 && p[1] > 150 && p[1] < 235 && p[2] < 110;
        }
    return n;
}

} // namespace

TEST(EconomyScenarioTest, WonLevelPaysItsCoinsThroughTheFlightAndThePlusButtonGrantsTheVideo) {
    const std::string dir = test::FreshRunDir("economy-win");
    const test::GameRun r = test::RunScript(dir, "economy_win");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The script checked the balances on the way (1500, 1700 mid-flight in the store, the bar
    // at 1700, 2700 after the video, 2700 on the menu); the shot shows coins in the air below
    // the coin bar, between the death zone and the bar.
    auto loaded = engine::Texture::LoadFile(dir + "/shots/economy-coins-mid-flight.png");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    auto shot = *loaded;
    EXPECT_GT(GoldPixels(*shot, 0.3f, 0.15f, 0.8f, 0.9f), 200) << "coins in flight";
    nlohmann::json d = nlohmann::json::parse(std::ifstream(dir + "/economy-win.json"));
    EXPECT_EQ(d["scene"], 1);
}

// The process is killed at a fixed point of the win: just before it is stored, or just after
// RecordWin has stored it. Either way the next start finds all of the win (the next level,
// the whole reward, the level marked won) or none of it.
TEST(EconomyScenarioTest, AWinKilledJustBeforeOrJustAfterItIsStoredIsWholeOrAbsent) {
    struct Case {
        const char* when;
        const char* expect; // what a second run finds in the store
    } cases[] = {
        {"before", R"({"setting:CurrentLevel": null, "setting:CurrentCoinNum": null, "setting:LevelsWon": null})"},
        {"after", R"({"setting:CurrentLevel": 3, "setting:CurrentCoinNum": 1200, "setting:LevelsWon": 1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const std::string dir = test::FreshRunDir(std::string("economy-win-kill-") + c.when);
        const test::GameRun killed =
            test::RunScript(dir, "economy_win_kill", std::string("--scene 2 --set test.killAtWin=") + c.when);
        // The shell that ran it reports a SIGKILL as 128 + 9.
        EXPECT_EQ(killed.exitCode, 137) << "killed by its signal: " << killed.output;
        EXPECT_NE(killed.output.find(std::string("test.killAtWin: killed ") + c.when), std::string::npos)
            << killed.output;
        std::ofstream(dir + "/check.jsonl") << "{\"expect\": " << c.expect << "}\n{\"quit\": 0}\n";
        const test::GameRun check = test::RunGame(dir, "--script check.jsonl");
        EXPECT_EQ(check.exitCode, 0) << check.output;
    }
}

TEST(EconomyScenarioTest, AFirstWinPaysMoreThanAReplayAndTheWinWindowSaysWhat) {
    const std::string dir = test::FreshRunDir("economy-replay");
    const test::GameRun r = test::RunScript(dir, "economy_replay", "--scene 2");
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

TEST(EconomyScenarioTest, StaminaPanelOnAnInjectedClockMovedEitherWay) {
    const std::string dir = test::FreshRunDir("economy-stamina");
    const test::GameRun r = test::RunScript(dir, "economy_stamina", "--set clock.now=2026-12-24T12:00:00");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("创建新的体力补充时间====17981139"), std::string::npos)
        << "noon + 300 s, plus the seconds to the menu";
}

TEST(EconomyScenarioTest, BadClockAndSettingStepsAndABadClockSettingAreRefused) {
    const std::string dir = test::FreshRunDir("economy-bad");
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"{\"clock\": \"soon\"}\n", "\"clock\" takes whole seconds"},
        {"{\"clock\": \"+36oo\"}\n", "\"clock\" takes whole seconds"},
        {"{\"setting\": {\"coins\": [1, 2]}}\n", "'coins' is [1,2]"},
        {"{\"setting\": {\"big\": 9999999999}}\n", "'big' is 9999999999"},
        {"{\"setting\": {\"huge\": 18446744073709551615}}\n", "'huge' is 18446744073709551615"},
        {"{\"setting\": 5}\n", "\"setting\" takes an object"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir + "/bad.jsonl") << c.script;
        // Checked when the script loads, before the first frame.
        const test::GameRun r = test::RunGame(dir, "--script bad.jsonl");
        EXPECT_EQ(r.exitCode, 2) << c.script << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // A good step stores values of each kind as the game would.
    std::ofstream(dir + "/good.jsonl")
        << "{\"setting\": {\"a\": 3, \"b\": 0.5, \"c\": \"text\", \"d\": true}}\n"
           "{\"expect\": {\"setting:a\": 3, \"setting:b\": 0.5, \"setting:c\": \"text\", \"setting:d\": 1}}\n"
           "{\"quit\": 0}\n";
    test::GameRun r = test::RunGame(dir, "--script good.jsonl");
    EXPECT_EQ(r.exitCode, 0) << r.output;

    r = test::RunGame(dir, "--frames 1 --set clock.now=tomorrow");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("clock.now expects a local date-time"), std::string::npos) << r.output;
}

TEST(EconomyScenarioTest, PlusButtonWithTheSubstituteHostGrantsOnlyAWatchedVideo) {
    // The host's answer to the video request: 1 watched (the default), 0 skipped.
    struct Case {
        const char* reply;
        int coins;
    } cases[] = {{"", 2000}, {" --set host.reply.5=0", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const std::string dir = test::FreshRunDir(std::string("economy-video") + (c.reply[0] ? "-skipped" : ""));
        const test::GameRun r = test::RunScript(
            dir, "economy_video_host",
            std::string("--set host.kind=substitute --set host.channel=2 --set ads.paramIndex=1") + c.reply);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("SendVesperMessageToPlatform in vesper:205"), std::string::npos)
            << "the video went to the host";
        nlohmann::json d = nlohmann::json::parse(std::ifstream(dir + "/economy-video.json"));
        EXPECT_EQ(d["settings"].value("CurrentCoinNum", 1000), c.coins);
    }
}
