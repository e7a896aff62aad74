/*
 * Checks when the normal advertising rule refuses banners, other native advertisements and the
 * treasure. Each test edits one parameter set, lets the facade build its rule and questions what
 * AdMgr::CurLimit then holds. The date tests set the clock before building the rule. The location
 * tests serve a city or province from a loopback HTTPS server and step frames until the answer has
 * come in. The state is class-level, so new parameters within one test need a new world and a
 * reset AdMgr.
 */
#include "support/ClassState.h"
#include "ads/AdLimit.h"
#include "ads/NormalAdLimit.h"
#include "ads/SelectedDatesScriptObject.h"
#include "AdsTestWorld.h"
#include "engine/net/LoopbackServer.h"

#include <atomic>

using namespace Varn::AdFrame;

namespace {

class NormalAdLimitTest : public adstest::AdsWorld {
protected:
    // A fresh world and facade whose (normal) rule reads the edited parameters.
    AdLimit* Rule(const std::function<void(AdParam&)>& edit) {
        // The old world goes first, taking its facade along, before the class-level state is
        // cleared; the next Instance() then finds the new facade. Rules returned by earlier calls
        // must not be used after this.
        world.reset();
        test::ResetClassState<AdMgr>();
        world = std::make_unique<engine::World>();
        FacadeWith(OneSet([&](AdParam& p) {
            // Set before edit runs, so a test can still choose another platform.
            p.platform = ::Platform::TT;
            edit(p);
        }));
        return AdMgr::CurLimit.Get();
    }
};

// 2025-01-01 was a Wednesday, 2025-01-04 a Saturday.
void At(int y, int mo, int d, int h, int mi, int s) {
    // Time stands still until the next call; the fixture's TearDown returns to the system clock.
    engine::Clock::SetFixed(engine::Clock::Make(y, mo, d, h, mi, s));
}

} // namespace

TEST_F(NormalAdLimitTest, WorkingTimeRefusesOnWeekdaysFromStartHourToEndMinute) {
    struct Case {
        int day, h, m, s;
        time_h_m start;
        bool refused;
        const char* why;
    };
    // The end minute counts in full: with the end at 19:00, 19:00:59 is refused and 19:01:00
    // allowed. The start compares hours alone: with 7:30 as start, 7:05 is already refused.
    const Case cases[] = {
        {1, 19, 0, 59, {7, 0}, true, "Wednesday 19:00:59 is working time"},
        {1, 19, 1, 0, {7, 0}, false, "Wednesday 19:01 is not"},
        {1, 6, 59, 0, {7, 0}, false, "before the start hour"},
        {4, 12, 0, 0, {7, 0}, false, "Saturday"},
        {5, 12, 0, 0, {7, 0}, false, "Sunday"},
        {1, 7, 5, 0, {7, 30}, true, "the start minute is ignored"},
    };
    for (const Case& c : cases) {
        At(2025, 1, c.day, c.h, c.m, c.s);
        AdLimit* rule = Rule([&](AdParam& p) {
            p.AdLimitPara.LimitWorkingTimeOpen = true;
            p.AdLimitPara.limitStrategy.start = c.start;
            p.AdLimitPara.limitStrategy.end = {19, 0};
        });
        ASSERT_NE(rule, nullptr);
        // Drops what building the rule logged, so the count below covers just the three questions,
        // one line for each refusal.
        log.Clear();
        EXPECT_EQ(rule->CanShowBanner(), !c.refused) << c.why;
        EXPECT_EQ(rule->CanShowOtherNative(), !c.refused) << c.why;
        EXPECT_EQ(rule->CanShowTreasure(), !c.refused) << c.why;
        EXPECT_EQ(log.Count("Varn_AD_Frame - Time"), c.refused ? 3 : 0) << c.why;
    }
    // Off by the parameters: never working time.
    At(2025, 1, 1, 12, 0, 0);
    EXPECT_TRUE(Rule([](AdParam&) {})->CanShowBanner());
}

TEST_F(NormalAdLimitTest, ProtectionDatesHoldUntilTheirSecond) {
    At(2025, 6, 1, 12, 0, 0);
    struct Case {
        SerializableDateTime limit;
        bool refused;
        const char* why;
    };
    // The rule refuses while now is strictly before the limit: at 12:00:00 a limit of 12:00:01
    // refuses, a limit of 12:00:00 does not.
    const Case cases[] = {
        {{2025, 6, 1, 12, 0, 1}, true, "one second before the protection date"},
        {{2025, 6, 1, 12, 0, 0}, false, "at the protection date"},
        {{2025, 5, 31, 12, 0, 0}, false, "after it"},
        {{2026, 1, 1, 0, 0, 0}, true, "months before it"},
    };
    for (const Case& c : cases) {
        AdLimit* rule = Rule([&](AdParam& p) { p.AdLimitPara.limitTime = c.limit; });
        log.Clear();
        EXPECT_EQ(rule->IsLimitTime(), c.refused) << c.why;
        EXPECT_EQ(log.Contains("Varn_AD_Frame - NormalDate"), c.refused) << c.why;
        EXPECT_EQ(rule->CanShowBanner(), !c.refused) << c.why;
        // The treasure's date is still the 2020 one from OneSet, so it has passed.
        EXPECT_TRUE(rule->CanShowTreasure()) << "the treasure has its own date: " << c.why;

        rule = Rule([&](AdParam& p) { p.AdLimitPara.limitTime_treasure = c.limit; });
        // Despite the name, true means that the treasure's date is still ahead and the treasure is
        // held back.
        EXPECT_EQ(rule->IsLimitOver_treasure(), c.refused) << c.why;
        EXPECT_EQ(rule->CanShowTreasure(), !c.refused) << c.why;
        EXPECT_TRUE(rule->CanShowBanner()) << c.why;
    }
}

TEST_F(NormalAdLimitTest, MasterSwitchesRefuseOnlyTheirOwnAdvertisements) {
    At(2025, 6, 1, 12, 0, 0);
    AdLimit* rule = Rule([](AdParam& p) {
        p.AdLimitPara.BlackWhiteOpen = false;
        // A date still ahead would log a NormalDate line if it were checked; its absence below
        // shows that the switch is tested first.
        p.AdLimitPara.limitTime = {2030, 1, 1, 0, 0, 0};
    });
    log.Clear();
    EXPECT_FALSE(rule->CanShowBanner());
    EXPECT_FALSE(rule->CanShowOtherNative());
    EXPECT_FALSE(log.Contains("NormalDate")) << "a failed check skips the later ones and their log lines";
    EXPECT_TRUE(rule->CanShowTreasure());

    rule = Rule([](AdParam& p) { p.AdLimitPara.HasTreasure = false; });
    EXPECT_TRUE(rule->CanShowBanner());
    EXPECT_TRUE(rule->CanShowOtherNative());
    EXPECT_FALSE(rule->CanShowTreasure());
    EXPECT_FALSE(AdMgr::Instance()->CanShowTreasure());
}

TEST_F(NormalAdLimitTest, InvalidDateInParametersIsLoggedAndIgnored) {
    At(2025, 6, 1, 12, 0, 0);
    AdLimit* rule = Rule([](AdParam& p) { p.AdLimitPara.limitTime = {2025, 13, 40, 0, 0, 0}; });
    // The message comes from building the rule, before any question is asked. The unusable date
    // then counts as no protection at all.
    EXPECT_TRUE(log.Contains("limitTime 不是有效时间"));
    EXPECT_FALSE(rule->IsLimitTime());
}

TEST_F(NormalAdLimitTest, TodaysFirstSpecialDateWithATypeIsEnforced) {
    At(2026, 2, 17, 9, 30, 0);
    auto dates = std::make_shared<SelectedDatesScriptObject>();
    // Entries are searched in order: the 16th is another day, the first entry for the 17th has
    // type 0 and is passed over, 7 is taken and 8 is not reached.
    dates->AddDate({2026, 2, 16}, 5);
    dates->AddDate({2026, 2, 17}, 0);
    dates->AddDate({2026, 2, 17}, 7);
    dates->AddDate({2026, 2, 17}, 8);
    EXPECT_EQ(dates->GetSelectedDates()[2].GetDateString(), "2026-02-17");
    AdLimit* rule = Rule([](AdParam&) {});
    // A second OnInit on the live rule hands it the dates, which the static TodayEnforceAdType()
    // then reads.
    rule->OnInit(AdMgr::Instance()->adParamSO, dates);
    log.Clear();
    EXPECT_EQ(AdLimit::TodayEnforceAdType(), 7);
    EXPECT_TRUE(log.Contains(" AD - Special Date7"));
    At(2026, 2, 18, 9, 30, 0);
    EXPECT_EQ(AdLimit::TodayEnforceAdType(), 0);
    rule->OnInit(AdMgr::Instance()->adParamSO, nullptr);
    EXPECT_EQ(AdLimit::TodayEnforceAdType(), 0);
}

namespace {

// The IP-location service over HTTPS on loopback with a certificate the client is told to trust.
class LocationTest : public adstest::AdsWorld {
protected:
    LocationTest() : server(cert.CertFile(), cert.KeyFile()) {
        server.Http().Get("/getIp", [this](const httplib::Request&, httplib::Response& res) {
            // Counted on the server's thread while the test reads it, hence the atomic.
            ++hits;
            res.status = status;
            res.set_content(body, "application/json");
        });
    }
    void Configure() override {
        // The port is known only once the server listens, and net.caFile must be set before the
        // world starts.
        ASSERT_TRUE(server.Listen());
        engine::Config::Set("net.caFile", cert.CertFile());
        engine::Config::Set("ads.ipLocationHost", server.Host() + ":" + std::to_string(server.Port()));
    }
    AdLimit* LocationRule(AdLocal list) {
        FacadeWith(OneSet([&](AdParam& p) {
            p.platform = ::Platform::TT;
            p.AdLimitPara.LimitLocationOpen = true;
            p.AdLimitPara.LimitLocationType = list;
        }));
        return AdMgr::CurLimit.Get();
    }

    // Declared before the server, whose constructor needs the certificate files.
    testnet::TestCertificate cert;
    testnet::LoopbackServer server;
    // Read by the server's thread without a lock, so body and status must be set before a rule
    // starts its query.
    std::string body;
    int status = 200;
    std::atomic<int> hits{0};
};

} // namespace

TEST_F(LocationTest, ListedCityRestrictsAndUnlistedDoesNot) {
    struct Case {
        AdLocal list;
        const char* body;
        bool restricted;
        const char* why;
    };
    const Case cases[] = {
        {AdLocal::FewRegions, R"({"ip":"113.87.1.2","province":"广东省","city":"深圳市"})", true,
         "深圳市 is in list 0"},
        {AdLocal::FewRegions, R"({"province":"广东省"})", false, "广东省 is only in list 3"},
        {AdLocal::FewRegionsPlusSome, R"({"city":"长沙市"})", true, "list 1 adds 长沙市"},
        {AdLocal::ManyRegions, R"({"province":"广东省"})", true, "list 3 ends with 广东省"},
        {AdLocal::ManyRegions, R"({"city":"拉萨市"})", false, "a city on no list"},
    };
    for (const Case& c : cases) {
        // Only the world and the class state are renewed; the server and its settings serve all
        // the cases.
        world.reset();
        test::ResetClassState<AdMgr>();
        world = std::make_unique<engine::World>();
        body = c.body;
        hits = 0;
        AdLimit* rule = LocationRule(c.list);
        log.Clear();
        // Before the answer every question is refused.
        EXPECT_FALSE(rule->CanShowBanner()) << c.why;
        EXPECT_FALSE(rule->CanShowOtherNative()) << c.why;
        EXPECT_FALSE(rule->CanShowTreasure()) << c.why;
        EXPECT_EQ(log.Count("广告初始化失败"), 3) << c.why;
        ASSERT_TRUE(FramesUntil([] { return AdLimit::isAdInit; })) << c.why;
        log.Clear();
        EXPECT_EQ(rule->CanShowBanner(), !c.restricted) << c.why;
        EXPECT_EQ(rule->CanShowTreasure(), !c.restricted) << c.why;
        EXPECT_EQ(log.Contains("Varn_AD_Frame - Pos"), c.restricted) << c.why;
        EXPECT_FALSE(log.Contains("广告初始化失败")) << c.why;
        // Gives a repeated query time to show up in the count.
        Frames(10);
        EXPECT_EQ(hits.load(), 1) << "the location is asked once: " << c.why;
    }
}

TEST_F(LocationTest, FailedQueryKeepsEverythingRefused) {
    status = 500;
    // A listed city, so reading the body in spite of status 500 would show up as a Pos line below.
    body = "深圳市";
    AdLimit* rule = LocationRule(AdLocal::FewRegions);
    // The hit is counted before the client has the response, so the logged status is awaited too.
    ASSERT_TRUE(FramesUntil([this] { return hits.load() == 1 && log.Contains("500"); }));
    Frames(5);
    EXPECT_FALSE(AdLimit::isAdInit);
    log.Clear();
    EXPECT_FALSE(rule->CanShowBanner());
    EXPECT_FALSE(rule->CanShowOtherNative());
    EXPECT_FALSE(rule->CanShowTreasure());
    EXPECT_EQ(log.Count("广告初始化失败"), 3);
    EXPECT_FALSE(log.Contains("Varn_AD_Frame - Pos"));
}

TEST_F(LocationTest, NoServiceHostFailsAtOnceAndRefuses) {
    // Replaces the host from Configure() before the rule exists, since building the rule starts
    // the query.
    engine::Config::Set("ads.ipLocationHost", "");
    AdLimit* rule = LocationRule(AdLocal::FewRegions);
    Frames(3);
    EXPECT_TRUE(log.Contains("no address"));
    EXPECT_EQ(hits.load(), 0);
    EXPECT_FALSE(rule->CanShowBanner());
    EXPECT_TRUE(log.Contains("广告初始化失败"));
}
