/*
 * Tests the side bar offer: a button that shows or hides itself, the guide window it opens and the
 * reward dialog. All of them share the stored setting siderBarString: 0 means offered but not
 * taken and 1 means taken. The button makes its choice from the platform and this setting when it
 * starts, so both must be in place before SideButton is called. Confirming in the guide window, or
 * calling showReward, sets the value to 1, after which no further reward is announced.
 */
#include "ads/DouYinBtn.h"
#include "ads/TTSliderBtn.h"
#include "ads/TTSliderWnd.h"
#include "ui/hud/HUDWnd.h"
#include "AdsTestWorld.h"

#include "engine/storage/Settings.h"

using namespace Varn::AdFrame;

namespace {

class SideBarTest : public adstest::AdsWorld {
protected:
    void OnPlatform(::Platform platform) {
        FacadeWith(OneSet([&](AdParam& p) {
            p.platform = platform;
            p.projectName = "夜色追逐";
        }));
    }
    template <class T>
    T* SideButton(bool withButton = true) {
        engine::GameObject* go = world->CreateGameObject("SideBar");
        // The Button is added before T so that T can find it when it starts, and the single frame
        // below lets that start run.
        if (withButton) go->AddComponent<engine::Button>();
        T* b = go->AddComponent<T>();
        Frames(1);
        return b;
    }
};

} // namespace

TEST_F(SideBarTest, OtherPlatformsHideTheButtonAndRecordTheUntakenOffer) {
    OnPlatform(::Platform::HuaweiRpkTest);
    // The key must be absent at first, or finding it later would not prove that the button wrote
    // it.
    ASSERT_FALSE(engine::Settings::HasKey("siderBarString"));
    auto* b = SideButton<TTSliderBtn>();
    EXPECT_FALSE(b->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(engine::Settings::HasKey("siderBarString"));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine::Settings::GetInt("siderBarString", -1), 0);
}

TEST_F(SideBarTest, TakenOfferHidesTheButtonEverywhereAndGivesNoSecondReward) {
    OnPlatform(::Platform::TT);
    engine::Settings::SetInt("siderBarString", 1);
    auto* b = SideButton<DouYinBtn>();
    EXPECT_FALSE(b->GetGameObject()->ActiveSelf());
    // Called directly, past the hidden button, the method still looks at the setting and opens no
    // dialog.
    b->showReward();
    EXPECT_TRUE(world->FindAllComponents<HUDWnd>(true).empty());
}

TEST_F(SideBarTest, OnTTTheButtonOpensTheGuideWindowWithTheAppName) {
    OnPlatform(::Platform::TT);
    auto* b = SideButton<TTSliderBtn>();
    ASSERT_TRUE(b->GetGameObject()->ActiveSelf());
    b->GetComponent<engine::Button>()->Click();
    TTSliderWnd* wnd = TTSliderWnd::instance.Get();
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->GetGameObject()->ActiveInTree());
    EXPECT_EQ(wnd->appName->GetText(), "夜色追逐");
    EXPECT_EQ(wnd->appName1->GetText(), "夜色追逐");
    // The window's root is in the persistent scene, so it does not belong to the scene that holds
    // the button.
    EXPECT_EQ(wnd->GetGameObject()->Root()->SceneHandle(), engine::World::kPersistentScene);
    // The confirm text is read only after a frame has run for the new window.
    Frames(1);
    EXPECT_EQ(wnd->confirmBtnText->GetText(), "进入侧边栏");

    // Not entered from the side bar: confirming does nothing.
    wnd->confirmBtn->Click();
    EXPECT_TRUE(wnd->GetGameObject()->ActiveSelf());
    EXPECT_EQ(engine::Settings::GetInt("siderBarString", -1), 0);
    // Set by hand in place of a real entry from the side bar. The same click now closes the window
    // and its panel and stores 1.
    wnd->sideIn = true;
    wnd->confirmBtn->Click();
    EXPECT_FALSE(wnd->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(wnd->guiderPanel->GetGameObject()->ActiveSelf());
    EXPECT_EQ(engine::Settings::GetInt("siderBarString", -1), 1);

    // Showing again reuses the one window.
    b->showSiderBar();
    // The hidden window is shown again instead of a second one being built, even though the offer
    // has been taken.
    EXPECT_EQ(TTSliderWnd::Instance(), wnd);
    EXPECT_TRUE(wnd->GetGameObject()->ActiveSelf());
}

TEST_F(SideBarTest, RewardIsAnnouncedOnce) {
    OnPlatform(::Platform::TT);
    auto* b = SideButton<DouYinBtn>();
    b->showReward();
    // The first call stored 1, so this one adds no dialog.
    b->showReward();
    auto dialogs = world->FindAllComponents<HUDWnd>(true);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->titleText->GetText(), "复访问奖励");
    EXPECT_EQ(dialogs[0]->contentText->GetText(), "成功通过侧边复访问游戏,成功获取一点体力!");
    EXPECT_EQ(dialogs[0]->cancelText->GetText(), "好的");
    EXPECT_EQ(dialogs[0]->confirmText->GetText(), "确定");
    EXPECT_TRUE(dialogs[0]->closeBtn->IsInteractable());
    EXPECT_EQ(engine::Settings::GetInt("siderBarString", -1), 1);
    EXPECT_FALSE(b->GetGameObject()->ActiveSelf());
    dialogs[0]->confirmBtn->Click();
    // Closing takes some frames, so the dialog is checked only after them.
    Frames(20);
    EXPECT_FALSE(dialogs[0]->GetGameObject()->ActiveSelf()) << "the dialog closes as usual";
}

TEST_F(SideBarTest, WithoutAButtonItStaysVisibleAndInert) {
    OnPlatform(::Platform::TT);
    // Without a Button the component neither hides its object nor opens the window, even on the
    // platform that has the offer.
    auto* b = SideButton<TTSliderBtn>(false);
    EXPECT_TRUE(b->GetGameObject()->ActiveSelf());
    EXPECT_EQ(TTSliderWnd::instance.Get(), nullptr);
}

TEST_F(SideBarTest, MissingGuideTemplateIsReported) {
    OnPlatform(::Platform::TT);
    auto* b = SideButton<TTSliderBtn>();
    // Changed only after the button exists, so that just the template load started by the click
    // fails.
    engine::Resources::SetContentDir("/nonexistent-content");
    b->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(log.Contains("UI/Wnd/TTSliderWnd"));
    // A failed load leaves no window behind in the static pointer.
    EXPECT_EQ(TTSliderWnd::instance.Get(), nullptr);
}
