// The behaviour reporter of paid-campaign builds against a local HTTPS report server that
// records every request: consent first, the user id, the package check and its verdict,
// the activation and play-time reports, and the counted events.
#include "support/ClassState.h"
#include "../ads/AdsTestWorld.h"
#include "engine/net/LoopbackServer.h"
#include "telemetry/GameBehaviorMgr.h"
#include "ui/windows/LevelProgress.h"
#include "engine/content/SceneManager.h"

#include "engine/net/WebClient.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

using namespace Varn::AdFrame;

namespace {

// What the report server saw: the package checks and the actions, in arrival order.
struct Seen {
    std::vector<std::string> checks; // pkg values of "/api/"
    std::vector<httplib::Params> actions;
};

// The server's handlers run on its own threads while the test steps frames, so what they record
// and the answer they give are shared under the mutex. A test starts a paid build, waits until the
// reports have arrived and then compares the recorded actions.
class ReporterTest : public adstest::AdsWorld {
protected:
    ReporterTest() : server(cert.CertFile(), cert.KeyFile()) {
        // Answers with whatever status and body the test has set. The route matches the whole
        // path, so action reports below /api/ don't land here.
        server.Http().Get("/api/", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.checks.push_back(req.get_param_value("pkg"));
            res.status = checkStatus;
            res.set_content(checkBody, "application/json");
        });
        server.Http().Get("/api/index/huawei", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.actions.push_back(req.params);
            res.set_content("{\"code\":1}", "application/json");
        });
    }
    void Configure() override {
        // The server has to listen first, because its host and port go into the setting on the
        // next line.
        ASSERT_TRUE(server.Listen());
        engine::Config::Set("report.host", server.Host() + ":" + std::to_string(server.Port()));
        // Makes the client accept the test's own certificate, without which the HTTPS requests
        // would fail.
        engine::Config::Set("net.caFile", cert.CertFile());
        test::ResetClassState<GameBehaviorMgr>();
    }
    void TearDown() override {
        test::ResetClassState<GameBehaviorMgr>();
        adstest::AdsWorld::TearDown();
    }

    // The paid-campaign facade of the shipped content (set 3), which attaches the reporter.
    GameBehaviorMgr* PaidBuild() {
        // Must be set before the first AdMgr::Instance call, which builds the facade for this set.
        // The reporter is attached on the way, and the result is null if it was not.
        engine::Config::Set("ads.paramIndex", "3");
        AdMgr::Instance();
        return GameBehaviorMgr::Instance();
    }
    // A restart: a new world and facade on the same stored settings.
    GameBehaviorMgr* Restart() {
        // The old world goes before the class-wide state, so PaidBuild finds no instance and
        // builds a new one. The log is emptied so that later counts cover only the new run.
        world.reset();
        test::ResetClassState<AdMgr>();
        test::ResetClassState<GameBehaviorMgr>();
        world = std::make_unique<engine::World>();
        log.Clear();
        return PaidBuild();
    }
    std::vector<std::string> Actions() {
        // Copies the names out under the lock, so a test can compare them while the server goes on
        // recording.
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        for (const auto& p : seen.actions) out.push_back(p.find("action")->second);
        return out;
    }
    size_t Checks() {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.checks.size();
    }
    // Frames until the server has seen n actions and every report has been answered.
    bool ActionsArrive(size_t n) {
        // Seeing n actions only proves that the requests arrived. Settling afterwards lets the
        // game handle the answers, and a report too many shows up in the comparison that follows.
        const bool arrived = FramesUntil([&] { return Actions().size() >= n; });
        Settle();
        return arrived;
    }
    // Lets every request in flight end (a few real milliseconds apart), and the routines
    // waiting on them resume (the frame after the request completes).
    void Settle() {
        FramesUntil([] { return engine::WebClient::Default().InFlight() == 0; });
        Frames(2);
    }
    // The same flag the start panel's agree button stores.
    static void Agree() { engine::Settings::SetInt("vlek", 1); }
    // Seconds of game time, one frame each, with the requests they start answered.
    void GameSeconds(int n) {
        // Each frame is a full second long, so n frames move the play time on by n. Requests
        // started on the way are only waited for at the end.
        for (int i = 0; i < n; ++i) world->RunFrame(1.0f);
        Settle();
    }

    // Declared before the server, which is built from its files: members are initialised in the
    // order of declaration.
    testnet::TestCertificate cert;
    testnet::LoopbackServer server;
    std::mutex mutex;
    Seen seen;
    int checkStatus = 200;
    // The answer that makes a campaign user, stored as 1 under "ismailiang". A user who is not one
    // is stored as 2.
    std::string checkBody = "{\"code\":1,\"status\":0}";
};

bool IsUserId(const std::string& id) {
    // Takes the length and the alphabet from the class, so the check follows if either changes.
    return id.size() == GameBehaviorMgr::UUID_LENGTH && std::all_of(id.begin(), id.end(), [](char c) {
               return GameBehaviorMgr::CHARS.find(c) != std::string_view::npos;
           });
}

} // namespace

TEST_F(ReporterTest, FreshPaidInstallChecksOnceReportsActiveOnceAndPlayTimeMilestones) {
    Agree();
    GameBehaviorMgr* reporter = PaidBuild();
    ASSERT_TRUE(reporter) << "the facade attaches the reporter on a paid-campaign build";
    EXPECT_EQ(reporter->GetGameObject(), AdMgr::Instance()->GetGameObject());
    // Read before any frame is stepped: with consent already stored, the id exists as soon as the
    // reporter does.
    const std::string id = engine::Settings::GetString("user_uuid");
    EXPECT_TRUE(IsUserId(id)) << id;
    EXPECT_EQ(log.Count("[GameBehavior] Generated new UUID: " + id), 1);

    ASSERT_TRUE(ActionsArrive(1));
    EXPECT_EQ(seen.checks, std::vector<std::string>{"com.yehang.nightchase.huawei"});
    // The fallback of -1 keeps "nothing stored" apart from both verdicts.
    EXPECT_EQ(engine::Settings::GetInt("ismailiang", -1), 1);
    EXPECT_EQ(engine::Settings::GetInt("is_active"), 1);
    EXPECT_EQ(log.Count("[GameBehavior] IsBuyUser: True"), 1);
    {
        std::lock_guard<std::mutex> lock(mutex);
        const httplib::Params& active = seen.actions.at(0);
        // A lookup by name, so the order of the query members doesn't matter.
        const auto value = [&](const char* key) { return active.find(key)->second; };
        EXPECT_EQ(value("action"), "active");
        EXPECT_EQ(value("pkg"), "com.yehang.nightchase.huawei");
        EXPECT_EQ(value("imei"), id);
        EXPECT_EQ(value("oaid"), id);
        EXPECT_EQ(value("APPID"), "C110094385");
    }

    // Play time counts in one-second ticks of game time: time1 at 60 s, time5 at 300 s.
    GameSeconds(59 - engine::Settings::GetInt("game_time"));
    EXPECT_EQ(engine::Settings::GetInt("game_time"), 59);
    EXPECT_EQ(Actions(), std::vector<std::string>{"active"});
    GameSeconds(1);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"active", "time1"}));
    // 60 and 240 make 300, the second milestone. Nothing is reported at the seconds between.
    GameSeconds(240);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"active", "time1", "time5"}));
    // One line for each of the three reports. The package check has its own log text and is not
    // counted here.
    EXPECT_EQ(log.Count("[GameBehavior] Request Success:\nURL: "), 3);
    EXPECT_EQ(Checks(), 1u);
}

TEST_F(ReporterTest, VerdictAndIdSurviveRestartsWithoutASecondCheckOrActivation) {
    Agree();
    PaidBuild();
    ASSERT_TRUE(ActionsArrive(1));
    const std::string id = engine::Settings::GetString("user_uuid");

    GameBehaviorMgr* again = Restart();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->userUUID, id);
    EXPECT_EQ(log.Count("[GameBehavior] Loaded existing UUID: " + id), 1);
    // True before a frame has run or a request been answered, so it comes from the stored verdict.
    EXPECT_TRUE(again->isBuyUser);
    GameSeconds(3);
    EXPECT_EQ(Checks(), 1u) << "the verdict is final";
    EXPECT_EQ(Actions(), std::vector<std::string>{"active"}) << "active is reported once per installation";
}

TEST_F(ReporterTest, NothingIsGeneratedAskedOrSentBeforeConsentThenItStartsInTheSameSession) {
    GameBehaviorMgr* reporter = PaidBuild();
    ASSERT_TRUE(reporter);
    // Five seconds in which a reporter that ignored the missing consent would have created an id,
    // asked the server or started to count.
    GameSeconds(5);
    EXPECT_FALSE(engine::Settings::HasKey("user_uuid"));
    EXPECT_FALSE(engine::Settings::HasKey("ismailiang"));
    EXPECT_FALSE(engine::Settings::HasKey("behavior_data"));
    EXPECT_EQ(Checks(), 0u);
    EXPECT_TRUE(Actions().empty());
    // Logged once for the whole wait, not again on each look at the consent.
    EXPECT_EQ(log.Count("[GameBehavior] Waiting for privacy consent"), 1);

    // Agreeing in the privacy window counts as well (it stores 2 under "PrivacyWnd").
    engine::Settings::SetInt("PrivacyWnd", 2);
    ASSERT_TRUE(ActionsArrive(1));
    EXPECT_TRUE(IsUserId(engine::Settings::GetString("user_uuid")));
    EXPECT_EQ(Checks(), 1u);
    EXPECT_EQ(Actions(), std::vector<std::string>{"active"});
}

// Package-check outcomes that are not a paid-campaign answer; each row says what the next
// start must do.
TEST_F(ReporterTest, PackageCheckOutcomes) {
    struct Case {
        int status;
        std::string body;
        int stored;     // "ismailiang" afterwards, -1 = nothing stored
        bool asksAgain; // the next start checks again
        const char* why;
    };
    // The first row answers with code 1 but an error status, so the status has to be looked at
    // before the body. The second has status 1 but code 0, so it is the code that decides.
    const Case cases[] = {
        {500, "{\"code\":1}", 2, false, "an error status is a failed check: not a campaign user, for good"},
        {200, "{\"code\":0,\"status\":1}", 2, false, "any code but 1 is not a campaign user"},
        {200, "{\"status\":1}", 2, false, "a missing code reads as 0"},
        {200, "<html>busy</html>", -1, true, "a body that is not JSON stores nothing"},
        {200, "[1]", -1, true, "a JSON array is not an answer either"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Removes the verdict and id of the row before. The consent goes with them and has to be
        // given again.
        engine::Settings::DeleteAll();
        Agree();
        {
            // The answer is in place before Restart creates the reporter that asks for it.
            std::lock_guard<std::mutex> lock(mutex);
            seen = {};
            checkStatus = c.status;
            checkBody = c.body;
        }
        GameBehaviorMgr* reporter = Restart();
        // The server counts a check before its answer is back, so the wait also needs nothing to
        // be in flight.
        ASSERT_TRUE(FramesUntil([&] { return Checks() == 1 && engine::WebClient::Default().InFlight() == 0; }));
        // Enough time for an activation or a first second of play time to appear if the answer
        // were taken for a campaign user.
        GameSeconds(2);
        EXPECT_EQ(engine::Settings::GetInt("ismailiang", -1), c.stored);
        EXPECT_FALSE(reporter->isBuyUser);
        EXPECT_TRUE(Actions().empty()) << "no report without a campaign verdict";
        EXPECT_EQ(engine::Settings::GetInt("game_time"), 0) << "no play-time counting";
        if (c.status >= 400)
            EXPECT_EQ(log.Count("[GameBehavior] Package config check failed: "), 1);
        else
            EXPECT_EQ(log.Count("[GameBehavior] Package config response: " + c.body), 1);

        // Starts again on the same store. The server's count runs on, so a second check makes it 2
        // and a stored verdict leaves it at 1.
        Restart();
        Settle();
        GameSeconds(1);
        EXPECT_EQ(Checks(), c.asksAgain ? 2u : 1u);
    }
}

TEST_F(ReporterTest, CountersStopAtTheirLimitsAndReportOnlyTheirMilestones) {
    Agree();
    // With the verdict and the activation already stored, neither a package check nor an "active"
    // report mixes with the counted events.
    engine::Settings::SetInt("ismailiang", 1);
    engine::Settings::SetInt("is_active", 1);
    engine::Settings::SetInt("game_time", 2000); // play time over: only the events report
    GameBehaviorMgr* reporter = PaidBuild();
    ASSERT_TRUE(reporter && reporter->isBuyUser);

    // Each loop goes one past its limit: 6 videos against 5, 23 screens against 22, 6 clicks
    // against 5 and 11 levels against 10. The ad events are raised directly, so the reporter's own
    // subscriptions are tested along with the counters.
    for (int i = 0; i < 6; ++i) AdMgr::InvokeOnRewardFinish();
    for (int i = 0; i < 23; ++i) AdMgr::InvokeOnNativeShow();
    for (int i = 0; i < 6; ++i) AdMgr::InvokeOnNativeClick();
    for (int level = 1; level <= 11; ++level) reporter->LevelComplete(level);
    // Videos and clicks report every count up to 5, screens and levels only some of theirs: 5, 7,
    // 5 and 6 names make 23 reports.
    const std::vector<std::string> expected = {"show1",   "show2",   "show3",    "show4",    "show5",    "screen4",
                                               "screen6", "screen8", "screen10", "screen14", "screen18", "screen22",
                                               "click1",  "click2",  "click3",   "click4",   "click5",   "L1",
                                               "L2",      "L4",      "L6",       "L8",       "L10"};
    ASSERT_TRUE(ActionsArrive(expected.size()));
    std::vector<std::string> got = Actions();
    // Several reports are in flight at once, so they may arrive in any order.
    std::vector<std::string> want = expected;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // Read back from the store and not from the reporter, which shows that the counts were saved.
    BehaviorData stored = *BehaviorData::Parse(engine::Settings::GetString("behavior_data"));
    EXPECT_EQ(stored.video_num, 5);
    EXPECT_EQ(stored.screen_num, 22);
    EXPECT_EQ(stored.click_num, 5);
    EXPECT_EQ(stored.level_num, 10) << "the eleventh completion is past the limit";
    EXPECT_EQ(engine::Settings::GetInt("game_time"), 2001) << "a launch past 1810 adds one second and ends";
    GameSeconds(3);
    EXPECT_EQ(engine::Settings::GetInt("game_time"), 2001);
}

TEST_F(ReporterTest, NonCampaignUsersCountButNeverReport) {
    Agree();
    engine::Settings::SetInt("ismailiang", 2);
    // Cut-off JSON, which must neither stop the reporter nor stay in the store.
    engine::Settings::SetString("behavior_data", "{not json");
    GameBehaviorMgr* reporter = PaidBuild();
    EXPECT_EQ(engine::Settings::GetString("behavior_data"),
              "{\"level_num\":0,\"video_num\":0,\"screen_num\":0,\"click_num\":0}")
        << "unreadable counters start again from 0 and are saved";
    // Only the fourth screen and the first level are milestones, so these five events give the two
    // skip lines expected below. The first three screens are counted without a line.
    for (int i = 0; i < 4; ++i) AdMgr::InvokeOnNativeShow();
    reporter->LevelComplete(1);
    GameSeconds(2);
    EXPECT_EQ(Checks(), 0u);
    EXPECT_TRUE(Actions().empty());
    EXPECT_EQ(reporter->behaviorData.screen_num, 4);
    EXPECT_EQ(reporter->behaviorData.level_num, 1);
    EXPECT_EQ(log.Count("[GameBehavior] Not a buy user, skip reporting"), 2);
}

TEST_F(ReporterTest, AFailedActiveReportIsNotRepeatedAndTime1FollowsStoredFiftyNine) {
    Agree();
    engine::Settings::SetInt("ismailiang", 1);
    // The first tick comes with the launch, so 59 turns into 60 within the few frames of Settle
    // and brings up time1.
    engine::Settings::SetInt("game_time", 59);
    testnet::RefusingPort refusing;
    engine::Config::Set("report.host", "127.0.0.1:" + std::to_string(refusing.Port()));
    PaidBuild();
    Settle();
    // The flag is stored although the report failed, so the activation gets one try per
    // installation.
    EXPECT_EQ(engine::Settings::GetInt("is_active"), 1);
    EXPECT_EQ(engine::Settings::GetInt("game_time"), 60);
    EXPECT_EQ(log.Count("[GameBehavior] Request Failed:\nURL: "), 2) << "active and time1, both lost";
    EXPECT_EQ(log.Count("\nAction: time1\nError: "), 1);

    // Points back to the server that records, so a repeated report would be seen. Play time goes
    // on from 60, and its milestone has already been passed.
    engine::Config::Set("report.host", server.Host() + ":" + std::to_string(server.Port()));
    Restart();
    GameSeconds(2);
    EXPECT_TRUE(Actions().empty()) << "neither is sent again";
}

// Report addresses: ordinary values read the same on the server; anything else is encoded
// so that it can neither add a query member nor end the query.
TEST(ReportAddressTest, QueryValuesArePercentEncoded) {
    engine::Config::Set("report.host", "reports.example:8443");
    EXPECT_EQ(GameBehaviorMgr::PackageCheckUrl("com.pov.vorpa.xyx.huawei"),
              "https://reports.example:8443/api/?pkg=com.pov.vorpa.xyx.huawei");
    // Letters, digits, dots and underscores pass unchanged, and the one user id fills both imei
    // and oaid.
    EXPECT_EQ(
        GameBehaviorMgr::ActionReportUrl("com.a_b", "aZ09", "time1", "C275318640"),
        "https://reports.example:8443/api/index/huawei?pkg=com.a_b&imei=aZ09&oaid=aZ09&action=time1&APPID=C275318640");
    // The & and = inside the package name become %26 and %3D, so the server still reads a single
    // pkg value. The # would otherwise cut the address off before the end.
    EXPECT_EQ(GameBehaviorMgr::ActionReportUrl("a&action=fake", "id", "L1", "x y#z"),
              "https://reports.example:8443/api/index/"
              "huawei?pkg=a%26action%3Dfake&imei=id&oaid=id&action=L1&APPID=x%20y%23z");
    engine::Config::Set("report.host", "");
    EXPECT_EQ(GameBehaviorMgr::PackageCheckUrl("p"), "") << "no host: the request fails at once";
    // This test has no fixture to undo its host setting, so it clears the configuration itself.
    engine::Config::Clear();
}

TEST(ReportAddressTest, UserIdsAreSixteenCharactersOfTheAlphabetAndDiffer) {
    const std::string a = GameBehaviorMgr::GenerateUUID(), b = GameBehaviorMgr::GenerateUUID();
    EXPECT_TRUE(IsUserId(a)) << a;
    EXPECT_TRUE(IsUserId(b)) << b;
    // The two calls follow each other at once, so a seed that only changes with the second would
    // give the same id twice.
    EXPECT_NE(a, b) << "each id comes from a freshly seeded generator";
}

TEST_F(ReporterTest, AWonLevelIsCountedThroughTheLevelCompletionPath) {
    Agree();
    GameBehaviorMgr* reporter = PaidBuild();
    ASSERT_TRUE(engine::SceneManager::LoadScene(4).Ok()); // level 3
    // Goes through the game's own path for a won level, where the other tests call the reporter
    // directly. The counter holds completions, not the level's number, so winning level 3 gives 1.
    LevelProgress::RecordWin();
    LevelProgress::RecordWin(); // the same visit of the level counts once
    EXPECT_EQ(reporter->behaviorData.level_num, 1);
}
