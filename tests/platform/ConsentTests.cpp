// The player's privacy consent against a real host on the pipe and a real cloud-config server:
// before it, only getInfo goes to the host and nothing to the web, and the menu is not entered
// by any of the ways that load it; the agree tap starts everything at once.
#include "PlatformTestWorld.h"

#include "foundation/ScenarioMgr.h"
#include "platform/Consent.h"
#include "startup/Advise.h"
#include "startup/PrivacyWnd.h"
#include "startup/StartAll.h"

#include "engine/content/SceneManager.h"
#include "engine/net/LoopbackServer.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace Varn;
using Varn::AdFrame::StartAll;

struct ConsentTest : platformtest::PlatformWorld {
    testnet::TestCertificate cert;
    std::unique_ptr<testnet::LoopbackServer> server;
    std::atomic<int> cloudHits{0};

    void Configure() override {
        engine::Config::Set("net.caFile", cert.CertFile());
        server = std::make_unique<testnet::LoopbackServer>(cert.CertFile(), cert.KeyFile());
        server->Http().Get("/VesperAD/qrvdlpaz.txt", [this](const httplib::Request&, httplib::Response& res) {
            ++cloudHits;
            res.set_content(R"({"oppo":true,"vivo":true,"hw":true})", "text/plain");
        });
        ASSERT_TRUE(server->Listen());
        engine::Config::Set("platform.cloudConfigHost", "127.0.0.1:" + std::to_string(server->Port()));
    }
    void TearDown() override {
        test::ResetClassState<AdFrame::PrivacyWnd>();
        PlatformWorld::TearDown();
    }
    // A first start of the Huawei build: no consent stored.
    void FirstStart() {
        engine::Settings::DeleteAll();
        engine::Config::Set("ads.paramIndex", "3");
        peer->SetInfo(hosttool::PipePeer::InfoFor(3));
        ASSERT_TRUE(engine::SceneManager::LoadScene(0).Ok());
    }
    // Game seconds, one frame each 1/60 s, every host answer in.
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f)); }
    std::vector<int> Sent() const { return peer->RequestIds(); }
    bool Switching() {
        ScenarioMgr* mgr = ScenarioMgr::Instance();
        return mgr && mgr->Switching();
    }
};

// Huawei, first start: the agreement may stay up far longer than the chain would take; nothing
// goes out, the menu is not entered. The agree tap starts the chain (301, 302, 307, 306) and
// the cloud text config at once and goes on to the menu.
TEST_F(ConsentTest, FirstStartSendsNothingButGetInfoUntilTheAgreeTap) {
    FirstStart();
    Seconds(12);
    EXPECT_TRUE(Sent().empty()) << "no request before consent";
    EXPECT_EQ(cloudHits.load(), 0) << "no cloud text config before consent";
    EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 0);
    EXPECT_FALSE(Switching());
    EXPECT_FALSE(engine::Settings::HasKey("vlek"));
    EXPECT_TRUE(log.Contains("GameEntry: waiting for the privacy consent"));

    StartAll* start = world->FindFirstComponent<StartAll>();
    ASSERT_TRUE(start && start->ysok.Get());
    ASSERT_TRUE(start->ysok->Click());
    Step(20);
    EXPECT_EQ(engine::Settings::GetInt("vlek", 0), 1);
    std::vector<int> chain;
    for (int id : Sent())
        if (id % 100 != 95) chain.push_back(id);
    EXPECT_EQ(chain, (std::vector<int>{301, 302, 307, 306}));
    EXPECT_TRUE(FramesUntil([&] { return cloudHits.load() == 1; }));
    EXPECT_TRUE(RunUntilScene(1));
}

// Before consent, none of the four ways into the menu loads it: the start panel's finish (the
// agreement stays up), the advice screen's delayed load (the privacy window asks instead), the
// end of the login chain, and the facade's login success. The privacy window's agree button
// stores its consent first, then loads the menu.
TEST_F(ConsentTest, NoWayIntoTheMenuWithoutConsent) {
    FirstStart();
    Step(2);
    StartAll* start = world->FindFirstComponent<StartAll>();
    ASSERT_TRUE(start);
    start->finish();
    Step(2);
    EXPECT_FALSE(Switching());
    EXPECT_TRUE(start->YS.Get() && start->YS->GetGameObject()->ActiveSelf()) << "the agreement stays";

    GameEntry::UI()->LoadSceneAsync();
    AdFrame::AdMgr::OnLoginSuccess.Raise();
    Seconds(2);
    EXPECT_FALSE(Switching());

    engine::GameObject* screen = world->CreateGameObject("Advise");
    auto* advise = screen->AddComponent<AdFrame::Advise>();
    Seconds(3.5f);
    EXPECT_FALSE(Switching());
    EXPECT_TRUE(log.Contains("Advise: no privacy consent stored"));
    AdFrame::PrivacyWnd* wnd = AdFrame::PrivacyWnd::instance.Get();
    ASSERT_TRUE(wnd) << "the privacy window asks for the consent";
    EXPECT_TRUE(wnd->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Sent().empty());
    (void)advise;

    ASSERT_TRUE(wnd->ysok.Get());
    ASSERT_TRUE(wnd->ysok->Click());
    EXPECT_EQ(engine::Settings::GetInt("PrivacyWnd", 0), 2);
    EXPECT_TRUE(Consent::Given());
    EXPECT_TRUE(RunUntilScene(1));
    EXPECT_FALSE(Sent().empty()) << "the chain started with the consent";
}

// A request made before consent (the advertising parameters of an early facade) is held and
// sent, in order, once the consent is stored; the privacy policy the player asks to read goes
// at once.
TEST_F(ConsentTest, EarlyRequestsWaitForTheConsent) {
    engine::Settings::DeleteAll();
    BuildEntry();
    Step();
    CommonSDKComponent* bridge = GameEntry::CommonSDK();
    ASSERT_TRUE(bridge);
    EXPECT_TRUE(bridge->SendVesperMessageToPlatform(395, std::string("params")));
    EXPECT_TRUE(bridge->SendVesperMessageToPlatform(-2, std::nullopt));
    EXPECT_TRUE(bridge->SendVesperMessageToPlatform(303, std::string("banner")));
    Step(2);
    EXPECT_EQ(Sent(), std::vector<int>{-2});
    EXPECT_TRUE(log.Contains("SendVesperMessageToPlatform in vesper:395 held until the privacy consent"));
    engine::Settings::SetInt("vlek", 1);
    Consent::Stored();
    ASSERT_TRUE(peer->WaitForRequests(3, 5));
    EXPECT_EQ(Sent(), (std::vector<int>{-2, 395, 303}));
    EXPECT_EQ(peer->Requests()[1].str, std::optional<std::string>("params"));
}

} // namespace
