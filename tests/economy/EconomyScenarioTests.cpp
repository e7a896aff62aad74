// The economy through the game binary, headless, as a tester plays it: a won level pays its
// coins through the coin flight, the coin bar's "+" grants 1000 coins for the video, and the
// menu's stamina panel runs on an injected clock that the script moves either way.
#include "engine/render/Texture.h"
#include "engine/storage/Settings.h"

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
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

// The process is killed at a fixed point of the win: just before it is stored, once its one
// grouped write has gone to the store's writer but before the sync, or just after RecordWin has
// made it durable. Either way the next start finds all of the win (the next level, the highest
// level unlocked, the whole reward, the level marked won and, on a paid-campaign build, the
// behaviour reporter's level count) or none of it. Killed between the grouped write and the
// sync, the writer may or may not have committed it: whole and none are both right, a part of
// it never is.
TEST(EconomyScenarioTest, AWinKilledAroundItsStoringIsWholeOrAbsent) {
    // What the next start reads of the win; "-" for a key that is absent.
    using Stored = std::map<std::string, std::string>;
    const auto read = [](const std::string& dir) {
        Stored s;
        EXPECT_EQ(engine::Settings::Open(dir + "/data/settings.db"), engine::SettingsOpen::Opened);
        for (const char* key : {"CurrentLevel", "HighestUnlockedLevel", "CurrentCoinNum", "LevelsWon"})
            s[key] = engine::Settings::HasKey(key) ? std::to_string(engine::Settings::GetInt(key, -1)) : "-";
        s["behavior_data"] = engine::Settings::GetString("behavior_data", "-");
        engine::Settings::Close();
        return s;
    };
    const auto text = [](const Stored& s) {
        std::string out;
        for (const auto& [k, v] : s) out += k + "=" + v + " ";
        return out;
    };
    // The default set has no reporter; the paid set (3) has one, which stores its counters
    // (level count 0) once the player's consent is stored, long before the level is won.
    // Its report server is not configured, so the package check fails at once and the player
    // is no campaign user; the level count is kept for every verdict. The reporter syncs its
    // counters itself: counted outside the win's group, they would be stored without the win.
    struct Set {
        const char* name;
        const char* args;
        const char* countersBefore;
        const char* countersWon;
    } sets[] = {
        {"unpaid", "", "-", "-"},
        {"paid", " --set ads.paramIndex=3", R"({"level_num":0,"video_num":0,"screen_num":0,"click_num":0})",
         R"({"level_num":1,"video_num":0,"screen_num":0,"click_num":0})"},
    };
    enum Outcome { None, Whole, WholeOrNone };
    struct Case {
        const char* when;
        Outcome outcome;
    } cases[] = {{"before", None}, {"grouped", WholeOrNone}, {"after", Whole}};
    for (const Set& set : sets)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(set.name) + ", killed " + c.when);
            const Stored none = {{"CurrentLevel", "-"},
                                 {"HighestUnlockedLevel", "-"},
                                 {"CurrentCoinNum", "-"},
                                 {"LevelsWon", "-"},
                                 {"behavior_data", set.countersBefore}};
            const Stored whole = {{"CurrentLevel", "3"},
                                  {"HighestUnlockedLevel", "3"},
                                  {"CurrentCoinNum", "1200"},
                                  {"LevelsWon", "1"},
                                  {"behavior_data", set.countersWon}};
            const std::string dir = test::FreshRunDir(std::string("economy-win-kill-") + set.name + "-" + c.when);
            const test::GameRun killed = test::RunScript(
                dir, "economy_win_kill", std::string("--scene 2 --set test.killAtWin=") + c.when + set.args);
            // The shell that ran it reports a SIGKILL as 128 + 9.
            EXPECT_EQ(killed.exitCode, 137) << "killed by its signal: " << killed.output;
            EXPECT_NE(killed.output.find(std::string("test.killAtWin: killed ") + c.when), std::string::npos)
                << killed.output;
            const Stored found = read(dir);
            switch (c.outcome) {
                case None:
                    EXPECT_EQ(found, none) << text(found);
                    break;
                case Whole:
                    EXPECT_EQ(found, whole) << text(found);
                    break;
                case WholeOrNone:
                    EXPECT_TRUE(found == whole || found == none) << text(found);
                    break;
            }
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
