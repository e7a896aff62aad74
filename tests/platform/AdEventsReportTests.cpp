// The facade feeds the behaviour reporter: a rewarded video the host pays, natives passed on to
// the host and a reported native click reach a local HTTPS report server as the paid build's
// actions (the Huawei paid set, its host on the pipe).
#include "PlatformTestWorld.h"

#include "telemetry/GameBehaviorMgr.h"

#include "engine/net/LoopbackServer.h"
#include "engine/net/WebClient.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace Varn;
using Varn::AdFrame::AdMgr;
using Varn::AdFrame::NativeType;

struct AdEventsReportTest : platformtest::PlatformWorld {
    testnet::TestCertificate cert;
    std::unique_ptr<testnet::LoopbackServer> server;
    std::mutex mutex;
    std::vector<std::string> actions;

    void Configure() override {
        server = std::make_unique<testnet::LoopbackServer>(cert.CertFile(), cert.KeyFile());
        server->Http().Get("/api/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"code\":1,\"status\":0}", "application/json");
        });
        server->Http().Get("/api/index/huawei", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            actions.push_back(req.get_param_value("action"));
            res.set_content("{\"code\":1}", "application/json");
        });
        ASSERT_TRUE(server->Listen());
        engine::Config::Set("report.host", server->Host() + ":" + std::to_string(server->Port()));
        engine::Config::Set("net.caFile", cert.CertFile());
        test::ResetClassState<GameBehaviorMgr>();
    }
    void TearDown() override {
        test::ResetClassState<GameBehaviorMgr>();
        PlatformWorld::TearDown();
    }
    std::vector<std::string> Actions() {
        std::lock_guard<std::mutex> lock(mutex);
        return actions;
    }
    bool ActionsArrive(size_t n) {
        const bool arrived = FramesUntil([&] {
            test::SettleHost(*pipe, *peer);
            return Actions().size() >= n;
        });
        FramesUntil([] { return engine::WebClient::Default().InFlight() == 0; });
        return arrived;
    }
};

TEST_F(AdEventsReportTest, PaidVideosShownNativesAndClicksAreReported) {
    peer->SetInfo(hosttool::PipePeer::InfoFor(3));
    engine::Config::Set("ads.paramIndex", "3");
    BuildEntry();
    Step();
    AdMgr* ads = AdMgr::Instance();
    ASSERT_TRUE(GameBehaviorMgr::Instance());
    ASSERT_TRUE(ActionsArrive(1));
    EXPECT_EQ(Actions(), std::vector<std::string>{"active"});

    // A video the host refuses is not a finished video; one it pays is.
    int revived = 0;
    peer->SetReplies(5, {0, 1});
    ads->ShowReward([&] { ++revived; });
    Step(2);
    ads->ShowReward([&] { ++revived; });
    Step(2);
    EXPECT_EQ(revived, 1);
    // Each report is a request of its own, so the server sees them in the order they were sent
    // only when each has arrived before the next goes out.
    ASSERT_TRUE(ActionsArrive(2));
    for (int i = 0; i < 4; ++i) ads->ShowNative(NativeType::Pause, false);
    Step();
    ASSERT_TRUE(ActionsArrive(3));
    AdMgr::NativeClicked();
    ASSERT_TRUE(ActionsArrive(4));
    EXPECT_EQ(Actions(), (std::vector<std::string>{"active", "show1", "screen4", "click1"}));
    const std::string data = engine::Settings::GetString("behavior_data");
    EXPECT_EQ(data, R"({"level_num":0,"video_num":1,"screen_num":4,"click_num":1})");
}

} // namespace
