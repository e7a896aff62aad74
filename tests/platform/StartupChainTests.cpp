// The platform start-up chain of the real start scene against a host on the pipe, per
// channel: the requests in order, where the chain stops, the login page and its retry, the
// toasts and the menu load.
#include "PlatformTestWorld.h"

#include "engine/content/SceneManager.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

namespace {

using namespace Varn;

struct StartupChainTest : platformtest::PlatformWorld {
    void Start(int channel, const std::string& serverType = "public_server") {
        // A player who agreed before: the start screen keeps the store (a first start empties it).
        engine::Config::Set("startup.consent", "1");
        peer->SetInfo(hosttool::PipePeer::InfoFor(channel, serverType));
        ASSERT_TRUE(engine::SceneManager::LoadScene(0).Ok());
        Step(30); // half a second: every immediate answer has gone round
    }
    std::vector<int> Chain() const {
        std::vector<int> ids;
        for (int id : peer->RequestIds())
            if (id % 100 != 95) ids.push_back(id); // the adapter's parameter message is not the chain's
        return ids;
    }
};

// With every answer 1, each channel sends its chain in order and stops where the table says.
TEST_F(StartupChainTest, EachChannelSendsItsChainInOrder) {
    struct Case {
        int channel;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {1, {101, 106, 102}},
        {2, {201, 206, 202}},
        {3, {301, 302, 307, 306}},
        {4, {401, 402}},
        {5, {501, 502}},
        {0, {}},
        {6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        TearDown();
        SetUp();
        Start(c.channel);
        EXPECT_EQ(Chain(), c.ids);
        EXPECT_EQ(PlatformMessage::mChannel, c.channel);
        EXPECT_EQ(PlatformMessage::mServertype, "public_server");
        EXPECT_EQ(PlatformMessage::mCompany, "测试公司");
        EXPECT_EQ(PlatformMessage::mQQ, "10000");
        EXPECT_EQ(engine::Settings::GetInt("IsAgree", 0), 1);
    }
}

// Vivo: the splash goes out with "" before the game-centre request with null.
TEST_F(StartupChainTest, VivoSplashCarriesEmptyTextGameCentreNull) {
    Start(2);
    const auto r = peer->Requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].str, std::nullopt);
    EXPECT_EQ(r[1].str, std::optional<std::string>(""));
    EXPECT_EQ(r[2].str, std::nullopt);
    EXPECT_TRUE(log.Contains("安卓传来信息 广告 : 1"));
    EXPECT_TRUE(log.Contains("安卓传来信息 游戏中心 : 1"));
}

// A failed step ends the chain: advertising (log only), game centre (a toast).
TEST_F(StartupChainTest, FailuresStopTheChain) {
    peer->SetReplies(1, {0});
    Start(5);
    EXPECT_EQ(Chain(), std::vector<int>{501});
    EXPECT_TRUE(log.Contains("安卓传来信息 广告 : 0"));

    TearDown();
    SetUp();
    peer->SetReplies(2, {2});
    Start(3);
    EXPECT_EQ(Chain(), (std::vector<int>{301, 302}));
    EXPECT_TRUE(log.Contains("安卓传来信息 游戏中心 : 2"));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"游戏中心初始化失败"});
}

// A development host gets no chain, and no button is wired.
TEST_F(StartupChainTest, DevServerSendsNothing) {
    Start(3, "dev_server");
    EXPECT_TRUE(Chain().empty());
    EXPECT_EQ(engine::Settings::GetInt("IsAgree", 0), 1);
    EXPECT_FALSE(GameEntry::UI()->btn_Login->onClick.Count() > 0);
}

// Huawei: a failed login shows the login page; its button retries (a Huawei build), the good
// login hides it, shows "登陆成功", sends the splash and loads the menu three seconds later.
TEST_F(StartupChainTest, HuaweiLoginFailsThenRetriesThenLoadsTheMenu) {
    engine::Config::Set("ads.paramIndex", "3"); // the HuaweiApk parameter set
    peer->SetReplies(7, {0, 1});
    Start(3);
    EXPECT_EQ(Chain(), (std::vector<int>{301, 302, 307}));
    UIComponent* ui = GameEntry::UI();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->page_hwlogin.Get());
    EXPECT_TRUE(ui->page_hwlogin->ActiveSelf());
    EXPECT_TRUE(Toasts().empty());

    ASSERT_TRUE(ui->btn_Login->Click());
    Step(2);
    EXPECT_EQ(Chain(), (std::vector<int>{301, 302, 307, 307, 306}));
    EXPECT_FALSE(ui->page_hwlogin->ActiveSelf());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"登陆成功"});
    EXPECT_TRUE(ui->IsInvoking("LoadSceneAsync"));
    Step(170); // 2.83 s
    EXPECT_FALSE(log.Contains("UIComponent: loading the menu scene"));
    Step(12);
    // The start screen's own finish (3 s after its start, the consent being stored) and the
    // chain's end come within a frame of each other: whichever is first enters the menu, and
    // the other loads nothing.
    EXPECT_TRUE(log.Contains("UIComponent: loading the menu scene") ||
                log.Contains("UIComponent: the menu was entered already"));
    EXPECT_TRUE(RunUntilScene(1));
    EXPECT_NE(GameEntry::HUAWEISDK(), nullptr) << "the registry outlives the start scene";
}

} // namespace
