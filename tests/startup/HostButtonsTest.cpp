// The start screens and account buttons against a real host on a pipe: which buttons the
// host's channel shows, what they send, and the advice screen's hand-over on Huawei.
#include "support/ClassState.h"
#include "../platform/PlatformTestWorld.h"
#include "foundation/LoadingWnd.h"
#include "startup/Advise.h"
#include "startup/PrivacyWnd.h"
#include "telemetry/GameBehaviorMgr.h"

#include "engine/content/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>

using namespace Varn::AdFrame;

namespace {

class HostButtonsTest : public platformtest::PlatformWorld {
protected:
    void TearDown() override {
        test::ResetClassState<PrivacyWnd>();
        test::ResetClassState<GameBehaviorMgr>();
        platformtest::PlatformWorld::TearDown();
    }
    // The entry on a host of this channel, its channel information read.
    void OnChannel(int channel) {
        peer->SetInfo(hosttool::PipePeer::InfoFor(channel));
        BuildEntry();
        Step(2);
        ASSERT_EQ(Varn::PlatformMessage::mChannel, channel);
    }
    void AccountBar() {
        auto prefab = engine::Resources::LoadPrefab("UI/Menu/AccountBar");
        ASSERT_TRUE(prefab);
        engine::Instantiate(*prefab);
        Step(1);
    }
    engine::GameObject* Bar(const char* name) { return world->FindByPath(std::string("AccountBar/") + name); }
    bool Sent(int id) {
        const auto ids = peer->RequestIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

} // namespace

TEST_F(HostButtonsTest, OppoHostMoreGamesAndHostPrivacy) {
    OnChannel(1); // the desktop parameter set is HuaweiRpkTest: the channel alone decides
    AccountBar();
    ASSERT_TRUE(Bar("MoreBtn")->ActiveSelf());
    EXPECT_FALSE(Bar("LogOffBtn")->ActiveSelf());
    ASSERT_TRUE(Bar("MoreBtn")->GetComponent<engine::Button>()->Click());
    ASSERT_TRUE(Bar("PrivacyBtn")->GetComponent<engine::Button>()->Click());
    Step(2);
    EXPECT_TRUE(Sent(112)) << "OPPO event 12, more games";
    EXPECT_TRUE(Sent(-2)) << "the host shows its privacy policy";
    EXPECT_FALSE(PrivacyWnd::instance.Get()) << "the game's own window is only for hosts that cannot";
}

TEST_F(HostButtonsTest, HuaweiHostLogOffAndAdviceWaitsForLogin) {
    peer->SetReplies(1, {0}); // advertising initialisation fails: the login chain stops there
    OnChannel(3);
    AccountBar();
    EXPECT_TRUE(Bar("LogOffBtn")->ActiveSelf());
    EXPECT_FALSE(Bar("MoreBtn")->ActiveSelf());

    engine::GameObject* screen = world->CreateGameObject("Advise");
    for (const char* name : {"company", "accession"})
        world->CreateGameObject(name, screen->GetTransform())->AddComponent<engine::Text>();
    auto* advise = screen->AddComponent<Advise>();
    engine::GameObject* badge16 = world->CreateGameObject("16", screen->GetTransform());
    advise->age16 = badge16->GetTransform();
    advise->age = Age::Age_16;
    Step(1);
    EXPECT_TRUE(badge16->ActiveSelf());
    EXPECT_EQ(world->FindByPath("Advise/company")->GetComponent<engine::Text>()->GetText(),
              "著作权人：夜航互动（深圳）网络科技有限公司");
    EXPECT_EQ(engine::Settings::GetInt("PrivacyWnd"), 1);
    Step(200);
    EXPECT_EQ(log.Count("当前平台不支持自动直接加载场景!!!"), 1);
    EXPECT_FALSE(world->FindFirstComponent<LoadingWnd>(true))
        << "the login flow would load the menu, never the advice screen";
}
