/*
 * Checks the rules that take their switch values from a data-centre server: how an answer is read,
 * which questions each value opens, and what a failed query leaves behind. A loopback server
 * answers by package name; building a rule starts its query, and the tests step frames until a
 * result is logged before asking again. Until then the values are 0 and the questions are refused.
 * The values are static members of the rule classes, so they outlive a single rule and have to be
 * reset between cases.
 */
#include "support/ClassState.h"
#include "ads/AdParamScriptObject.h"
#include "ads/DataCentreAnswer.h"
#include "ads/MaroAdLimit.h"
#include "ads/QUENOppoRpkAdLimit.h"
#include "ads/QUENVivoRpkADLimit.h"
#include "ads/QuenAdLimit.h"
#include "ads/SennAdLimit.h"
#include "AdsTestWorld.h"
#include "engine/net/LoopbackServer.h"

#include <atomic>
#include <map>
#include <mutex>
#include <random>

using namespace Varn::AdFrame;

namespace {

// A data-centre stand-in on 127.0.0.x:15855 answering by package name.
class DataCentreTest : public adstest::AdsWorld {
protected:
    DataCentreTest() {
        server.Http().Get("/api/index/params", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on the server's thread, so answers and queries are shared under
            // this mutex.
            std::lock_guard<std::mutex> lock(mutex);
            ++hits;
            queries.push_back(req.get_param_value("pkm") + "|" + req.get_param_value("canshu") + "|" +
                              req.get_param_value("url") + "|" + req.get_param_value("yys"));
            auto it = answers.find(req.get_param_value("pkm"));
            // A package without a prepared answer gets switch value 0, which opens nothing.
            res.set_content(it == answers.end() ? std::string("GG0") : it->second, "text/plain");
        });
    }
    void Configure() override {
        // Only the address can vary, as the port is a constant, so the host setting is taken from
        // the server once it listens.
        ASSERT_TRUE(server.ListenOnAnyLoopback(DATA_CENTRE_PORT));
        engine::Config::Set("ads.dataCentreHost", server.Host());
    }
    void Answer(const std::string& package, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex);
        answers[package] = body;
    }
    // The facade with a remote-switch rule for the given names.
    AdLimit* Rule(AdLimitType type, const std::string& packages, const std::string& channels) {
        // Adds a facade to the current world; a second rule in the same test needs Fresh() first.
        FacadeWith(OneSet([&](AdParam& p) {
            p.platform = ::Platform::OppoRpk;
            p.ADLimitType = type;
            p.HKT_PKG = packages;
            p.Changle = channels;
        }));
        return AdMgr::CurLimit.Get();
    }
    // Frames until n answers (or request errors) have been logged.
    bool Answered(int n = 1) {
        // Counts lines since the last log.Clear(), successes and failures alike, so a caller still
        // has to check which one it got.
        return FramesUntil([&] { return log.Count("请求返回") + log.Count("请求错误") >= n; });
    }
    void Fresh() {
        world.reset();
        test::ResetClassState<AdMgr>();
        world = std::make_unique<engine::World>();
        // Without this the previous case's answer line would satisfy Answered() at once. The
        // prepared answers, the queries and the hit count are kept.
        log.Clear();
    }

    testnet::LoopbackServer server;
    std::mutex mutex;
    std::map<std::string, std::string> answers;
    std::vector<std::string> queries;
    std::atomic<int> hits{0};
};

} // namespace

TEST_F(DataCentreTest, SingleSwitchRuleReadsTheAnswer) {
    struct Case {
        const char* body;
        int gg;
        int gd;
        const char* why;
    };
    // '#' separates the pieces and the number after '&' picks one, counted from 0:
    // "GG2GD1#GG0GD0&1" reads "GG0GD0". GG is read before GD wherever it stands, so "GD3GG" stops
    // before its GD3 is used, while "GG4GD" has already stored the 4.
    const Case cases[] = {
        {"GG2GD1#GG0GD0&1", 0, 0, "index 1 picks the second piece"},
        {"GG3GD0", 3, 0, "single piece"},
        {"GGxGD3", 0, 3, "non-digit switch value leaves 0"},
        {"GG5GD3", 5, 3, "both values"},
        {"GG5GD3&3", 0, 0, "index beyond the pieces applies nothing"},
        {"GD3GG", 0, 0, "a trailing GG stops the reading"},
        {"GG4GD", 4, 0, "a trailing GD keeps the switch value"},
    };
    for (const Case& c : cases) {
        Fresh();
        Answer("com.night.q", c.body);
        Rule(AdLimitType::Quen, "com.night.q", "oppo");
        ASSERT_TRUE(Answered()) << c.why;
        EXPECT_EQ(QuenAdLimit::getGGType, c.gg) << c.why;
        EXPECT_EQ(QuenAdLimit::GD, c.gd) << c.why;
        EXPECT_TRUE(log.Contains(std::string("请求返回: ") + c.body)) << c.why;
        if (c.gg) {
            EXPECT_TRUE(log.Contains("getGGType: " + std::to_string(c.gg))) << c.why;
        }
        if (c.gd) {
            EXPECT_TRUE(log.Contains("GD: " + std::to_string(c.gd))) << c.why;
        }
    }
    // The server's thread writes to queries, so reading it takes the lock as well.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(queries.back(), "com.night.q|oppo|new|yd");
}

TEST_F(DataCentreTest, QuenSwitchOneAllowsOnlyTheTreasure) {
    // For this rule 1 opens the treasure alone, while 0, the value before the answer, opens
    // nothing.
    Answer("q", "GG1GD0");
    AdLimit* rule = Rule(AdLimitType::Quen, "q", "c");
    // Until the answer every question is refused.
    log.Clear();
    EXPECT_FALSE(rule->CanShowTreasure());
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block +  Treasure 0"));
    ASSERT_TRUE(Answered());
    log.Clear();
    EXPECT_FALSE(rule->CanShowBanner());
    EXPECT_FALSE(rule->CanShowOtherNative());
    EXPECT_TRUE(rule->CanShowTreasure());
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block + Banner 1"));
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block + OtherNative 1"));
}

TEST_F(DataCentreTest, MaroAsksOncePerPairAndThresholdsTwoAndThree) {
    Answer("com.a", "GG2GD1");
    AdLimit* rule = Rule(AdLimitType::Maro, " com.a , com.b", "huawei");
    // Names are trimmed and paired by position, so com.b has no channel to go with and is not
    // asked about.
    ASSERT_EQ(MaroAdLimit::getGGTypes.size(), 1u) << "two packages, one channel: one pair";
    EXPECT_TRUE(log.Contains("请求URL: http://" + server.Host() +
                             ":15855/api/index/params?pkm=com.a&canshu=huawei&url=new&yys=yd"));
    log.Clear();
    EXPECT_FALSE(rule->CanShowBanner());
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block + Banner 0"));
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(log.Contains("请求返回:  == 0 ==== GG2GD1"));
    EXPECT_TRUE(log.Contains("getGGTypes[0]: 2"));
    EXPECT_EQ(MaroAdLimit::GD, 1);
    log.Clear();
    // The banner and the other native advertisements open at 2, the treasure only at 3, as the GG3
    // answer below shows.
    EXPECT_TRUE(rule->CanShowBanner());
    EXPECT_TRUE(rule->CanShowOtherNative());
    EXPECT_FALSE(rule->CanShowTreasure());
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block + Treasure 2"));
    // More frames must not send the query again.
    Frames(10);
    EXPECT_EQ(hits.load(), 1);

    Fresh();
    Answer("com.a", "GG3");
    rule = Rule(AdLimitType::Maro, "com.a", "huawei");
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(rule->CanShowTreasure());
}

TEST_F(DataCentreTest, SennSwitchesTheTreasureWithTheSecondPair) {
    // One pair: the treasure question always refuses for want of a second entry.
    Answer("p1", "GG1");
    AdLimit* rule = Rule(AdLimitType::Senn, "p1", "c1");
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(log.Contains("请求返回:  == 0 ====GG1"));
    log.Clear();
    // The first entry decides on banners and other native advertisements, the second on the
    // treasure; 1 opens either.
    EXPECT_TRUE(rule->CanShowBanner());
    EXPECT_TRUE(rule->CanShowOtherNative());
    EXPECT_FALSE(rule->CanShowTreasure());
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block + Treasure getGGTypes数组长度不足2"));

    // Two pairs, asked side by side.
    Fresh();
    Answer("p1", "GG1");
    Answer("p2", "GG0");
    rule = Rule(AdLimitType::Senn, "p1,p2", "c1,c2");
    log.Clear();
    EXPECT_FALSE(rule->CanShowBanner());
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block + Banner 0,0"));
    // The two answers may arrive in either order, so both are awaited; each value is stored at its
    // own pair's index.
    ASSERT_TRUE(Answered(2));
    log.Clear();
    EXPECT_TRUE(rule->CanShowBanner());
    EXPECT_FALSE(rule->CanShowTreasure());
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block + Treasure 1,0"));
    // Prepared before Fresh(), which leaves the server's answers alone.
    Answer("p2", "GG1");
    Fresh();
    rule = Rule(AdLimitType::Senn, "p1,p2", "c1,c2");
    ASSERT_TRUE(Answered(2));
    EXPECT_TRUE(rule->CanShowTreasure());
}

TEST_F(DataCentreTest, RuleWithoutAnyPairReportsTheEmptyArray) {
    engine::GameObject* go = world->CreateGameObject("rules");
    // Added directly and without OnInit, so no pair exists: the rules must refuse and not index an
    // empty array.
    auto* maro = go->AddComponent<MaroAdLimit>();
    auto* senn = go->AddComponent<SennAdLimit>();
    log.Clear();
    EXPECT_FALSE(maro->CanShowBanner());
    EXPECT_FALSE(senn->CanShowOtherNative());
    EXPECT_FALSE(senn->CanShowTreasure());
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block + Banner getGGTypes数组为空或未初始化"));
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block + OtherNative getGGTypes数组为空或未初始化"));
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block + Treasure getGGTypes数组为空或未初始化"));
}

TEST_F(DataCentreTest, LargeBinaryAnswerIsLoggedShortAndChangesNothing) {
    // 200 << 10 is 204800 bytes, under the limit of 262144, so the answer arrives whole.
    std::string blob(200 << 10, '\0'); // within net.maxBodyBytes
    // A constant seed gives the same bytes on every run.
    std::mt19937 rng(11);
    for (auto& ch : blob) {
        // Without a 'G' neither a GG nor a GD marker can turn up by chance, so both values must
        // stay 0.
        do ch = static_cast<char>(rng() & 0xff);
        while (ch == 'G');
    }
    Answer("bin", blob);
    AdLimit* rule = Rule(AdLimitType::Quen, "bin", "c");
    ASSERT_TRUE(Answered());
    EXPECT_EQ(QuenAdLimit::getGGType, 0);
    EXPECT_EQ(QuenAdLimit::GD, 0);
    EXPECT_FALSE(rule->CanShowTreasure());
    std::string line;
    for (const auto& l : log.Lines())
        if (l.text.rfind("请求返回: ", 0) == 0) line = l.text;
    // The line holds a shortened text and the full length in brackets, not the 200 KB themselves.
    EXPECT_LT(line.size(), 2000u);
    EXPECT_NE(line.find("(204800 bytes)"), std::string::npos);
    // The logged text is valid UTF-8 (a JSON dump of the log must not fail on it).
    EXPECT_NO_THROW((void)engine::Json(line).dump());
}

// An answer over net.maxBodyBytes is not held: the request fails and the rule behaves as for
// any failed request.
TEST_F(DataCentreTest, AnAnswerOverTheBodyLimitIsAFailedRequest) {
    // 1048579 bytes, four times the limit. The leading GG1 would open the treasure if the part
    // received before the cut were read.
    Answer("huge", "GG1" + std::string(1 << 20, 'x'));
    AdLimit* rule = Rule(AdLimitType::Quen, "huge", "c");
    ASSERT_TRUE(Answered());
    EXPECT_EQ(QuenAdLimit::getGGType, 0) << "nothing is read from a cut-off answer";
    EXPECT_FALSE(rule->CanShowTreasure());
    EXPECT_TRUE(log.Contains("larger than net.maxBodyBytes (262144 bytes)"));
}

TEST_F(DataCentreTest, NoHostFailsAtOnceAndKeepsRefusing) {
    // The query starts when the rule is built, so emptying the host here is early enough. The
    // failure is logged like a request error, which is why Answered() still returns true.
    engine::Config::Set("ads.dataCentreHost", "");
    AdLimit* rule = Rule(AdLimitType::Maro, "a", "b");
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(log.Contains("请求错误: no address"));
    EXPECT_FALSE(rule->CanShowBanner());
    EXPECT_EQ(hits.load(), 0);
}

TEST_F(DataCentreTest, MixedRulesNeverStartTheLocationQuery) {
    Answer("q", "GG2");
    auto asset = OneSet([](AdParam& p) {
        p.platform = ::Platform::OppoRpk;
        p.HKT_PKG = "q";
        p.Changle = "c";
        p.AdLimitPara.LimitLocationOpen = true;
    });
    // The rules are added by hand rather than through the facade, so two classes can be compared
    // side by side in one world.
    engine::GameObject* go = world->CreateGameObject("rules");
    auto* oppo = go->AddComponent<QUENOppoRpkAdLimit>();
    oppo->OnInit(asset, nullptr);
    ASSERT_TRUE(Answered());
    log.Clear();
    EXPECT_FALSE(oppo->CanShowBanner()) << "the location is never asked, so it refuses for good";
    // With 2 this rule opens the other native advertisements but not the treasure; the vivo rule
    // below does the reverse.
    EXPECT_TRUE(oppo->CanShowOtherNative());
    EXPECT_FALSE(oppo->CanShowTreasure());
    EXPECT_TRUE(log.Contains("广告初始化失败"));
    EXPECT_FALSE(AdLimit::isAdInit);

    auto* vivo = go->AddComponent<QUENVivoRpkADLimit>();
    // Cleared before OnInit, so that Answered() waits for this rule's answer and not the earlier
    // one.
    log.Clear();
    vivo->OnInit(asset, nullptr);
    ASSERT_TRUE(Answered());
    EXPECT_FALSE(vivo->CanShowBanner());
    EXPECT_FALSE(vivo->CanShowOtherNative());
    EXPECT_TRUE(vivo->CanShowTreasure());
    Answer("q", "GG1");
    log.Clear();
    // A repeated OnInit asks the server again and replaces the stored 2 with 1, which closes the
    // treasure for this class.
    vivo->OnInit(asset, nullptr);
    ASSERT_TRUE(Answered());
    log.Clear();
    EXPECT_FALSE(vivo->CanShowTreasure());
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Block +  Treasure 1"));
    EXPECT_TRUE(oppo->CanShowOtherNative()) << "each class keeps its own switch value (2 here)";
}

namespace {

// A data centre that accepts and never answers; the time-out ends the query.
class SilentDataCentreTest : public adstest::AdsWorld {
protected:
    void Configure() override {
        silent = testnet::SilentListener::OnAnyLoopback(DATA_CENTRE_PORT);
        // Stops here if no listener could be opened, before Host() is called on a null pointer.
        ASSERT_NE(silent, nullptr);
        engine::Config::Set("ads.dataCentreHost", silent->Host());
        // Must be set before the world starts, like the other net settings; it keeps the wait to
        // under half a second.
        engine::Config::Set("net.timeoutSeconds", "0.4");
    }
    // Owned by the fixture, so the port stays open while the query hangs.
    std::unique_ptr<testnet::SilentListener> silent;
};

} // namespace

TEST_F(SilentDataCentreTest, HangingServerEndsByTimeout) {
    FacadeWith(OneSet([](AdParam& p) {
        p.platform = ::Platform::OppoRpk;
        p.ADLimitType = AdLimitType::Quen;
        p.HKT_PKG = "q";
    }));
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("请求错误: "); }));
    EXPECT_TRUE(log.Contains("timed out"));
    // A time-out ends like any failed request: the value stays 0 and the facade goes on refusing.
    EXPECT_EQ(QuenAdLimit::getGGType, 0);
    EXPECT_FALSE(AdMgr::Instance()->CanShowTreasure());
}
