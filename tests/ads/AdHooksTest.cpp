/*
 * Drives the ad hook components through small scenes built in code, then checks the captured log,
 * the facade's static flags and the objects left in the world. Each test sets up a facade with one
 * parameter set before it adds hooks, because the hooks ask that facade what is allowed. Some
 * hooks decide on their first frame and others at the event itself, so the order of adding,
 * advancing frames and changing settings is part of what is tested. Tests clear the log just
 * before the step they measure.
 */
#include "ads/AdButtonHooks.h"
#include "ads/AdLimit.h"
#include "ads/LimitObject.h"
#include "ads/LoopHooks.h"
#include "ads/ShowAdHelper.h"
#include "ads/TreasureWnd.h"
#include "AdsTestWorld.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace Varn::AdFrame;

namespace {

// Adds builders for the objects that carry hooks; the world, the log and the frame stepping come
// from the base fixture.
class AdHooksTest : public adstest::AdsWorld {
protected:
    // A facade on the TT platform (a logging adapter, so requests show in the log).
    AdMgr* Facade(const std::function<void(AdParam&)>& edit = [](AdParam&) {}) {
        // The edit runs after the platform is set, so a test can change anything in the set, the
        // platform included.
        return FacadeWith(OneSet([&](AdParam& p) {
            p.platform = ::Platform::TT;
            edit(p);
        }));
    }
    // Returns a bare button without a hook; the test adds the hook itself and then runs a frame so
    // that it can bind.
    engine::GameObject* ButtonObject(const char* name) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Button>();
        return go;
    }
    static void Click(engine::GameObject* go) { go->GetComponent<engine::Button>()->Click(); }

    // A treasure window built in code: background `backgroundWidth` wide, fill, tap button,
    // and (optionally) a child "Treasure".
    TreasureWnd* TreasureWindow(float backgroundWidth, bool withTreasure) {
        // The window component goes on last and its references are filled in before any frame
        // runs, since its setup on the first frame reads them. The treasure reference is left
        // unset on purpose: the window looks for its "Treasure" child by itself.
        engine::GameObject* root = world->CreateGameObject("TreasureWnd");
        auto make = [&](const char* name) {
            engine::GameObject* go = world->CreateGameObject(name, root->GetTransform());
            go->AddComponent<engine::RectTransform>();
            return go;
        };
        engine::GameObject* background = make("Slider");
        background->GetComponent<engine::RectTransform>()->sizeOffset = {backgroundWidth, 40};
        auto* sliderImage = background->AddComponent<engine::Image>();
        engine::GameObject* fill = make("Hander");
        // The starting width of 33 is neither 0 nor the full mark, so a test can tell a fill that
        // was reset from one left alone.
        fill->GetComponent<engine::RectTransform>()->sizeOffset = {33, 40};
        auto* fillImage = fill->AddComponent<engine::Image>();
        engine::GameObject* tap = make("OpenBtn");
        auto* button = tap->AddComponent<engine::Button>();
        if (withTreasure) make("Treasure");
        auto* wnd = root->AddComponent<TreasureWnd>();
        wnd->slider = sliderImage;
        wnd->hander = fillImage;
        wnd->open = button;
        return wnd;
    }
};

} // namespace

// Background 100 wide: the bar is full at 70, a tap adds 40-59, and the first tap made at 70
// or more requests the video and closes the window, so it takes at least three taps.
TEST_F(AdHooksTest, TreasureBarTakesThreeTapsThenRequestsTheVideo) {
    FacadeWith(OneSet([](AdParam& p) { p.platform = ::Platform::HuaweiRpkTest; }));
    TreasureWnd* wnd = TreasureWindow(100, true);
    Frames(1);
    EXPECT_FLOAT_EQ(wnd->maxWidth, 70.0f);
    EXPECT_FLOAT_EQ(wnd->FillWidth(), 0.0f);
    EXPECT_TRUE(log.Contains("宝箱显示成功"));
    engine::Button* tap = wnd->open.Get();

    tap->Click();
    // The size of a tap varies, so the exact width is kept here and the drain is measured against
    // it.
    const float first = wnd->FillWidth();
    EXPECT_GE(first, 40.0f);
    EXPECT_LT(first, 60.0f);
    // Ten frames of half a second take 10 x 0.15 = 1.5 off the fill. A drain based on time would
    // give another figure over these 5 seconds.
    Frames(10, 0.5f);
    EXPECT_NEAR(wnd->FillWidth(), first - 1.5f, 1e-3) << "the fill drains 0.15 per frame, whatever the frame time";

    // After the drain the fill lies between 38.5 and 58.5. That is below 70, so this tap only
    // adds, and even the smallest one, 38.5 + 40 = 78.5, reaches the full mark.
    tap->Click();
    EXPECT_GE(wnd->FillWidth(), 70.0f) << "two taps reach the full mark";
    EXPECT_FALSE(log.Contains("激励视频"));
    log.Clear();
    tap->Click();
    EXPECT_TRUE(log.Contains("激励视频"));
    EXPECT_TRUE(log.Contains("请求调用激励视频"));
    EXPECT_FLOAT_EQ(wnd->FillWidth(), 0.0f);
    // The object is only marked for destruction at this point, which is why the window can still
    // be read after the third tap.
    EXPECT_TRUE(wnd->GetGameObject()->IsDestroying()) << "a full bar closes the window for good";
}

TEST_F(AdHooksTest, TreasurePictureFollowsTheOfferAndIsRequired) {
    // Refusing the treasure in the parameters must switch the picture off but leave the reference
    // to it set.
    Facade([](AdParam& p) { p.AdLimitPara.HasTreasure = false; });
    TreasureWnd* wnd = TreasureWindow(100, true);
    Frames(1);
    EXPECT_TRUE(log.Contains("宝箱显示失败"));
    ASSERT_NE(wnd->treasureGO.Get(), nullptr);
    EXPECT_FALSE(wnd->treasureGO->ActiveSelf());

    log.Clear();
    // Setup gives up when the child is missing, before it measures the background, resets the fill
    // or binds the tap. The three checks below cover those steps: maxWidth stays 0, the fill keeps
    // about 33, and a click changes nothing.
    TreasureWnd* bare = TreasureWindow(100, false);
    Frames(1);
    EXPECT_TRUE(log.Contains("没有宝箱"));
    EXPECT_FLOAT_EQ(bare->maxWidth, 0.0f) << "without a treasure the bar is not set up";
    EXPECT_GT(bare->FillWidth(), 30.0f) << "the fill is not reset either";
    const float before = bare->FillWidth();
    bare->open->Click();
    EXPECT_FLOAT_EQ(bare->FillWidth(), before) << "and the tap is not bound";
}

TEST_F(AdHooksTest, OpenReusesTheActiveWindowAndMakesANewOneAfterItClosed) {
    FacadeWith(OneSet([](AdParam& p) { p.platform = ::Platform::HuaweiRpkTest; }));
    TreasureWnd::Open();
    auto windows = world->FindAllComponents<TreasureWnd>();
    ASSERT_EQ(windows.size(), 1u);
    TreasureWnd* first = windows[0];
    // The root is checked because the window may hang below another object; it is the root's scene
    // that decides whether a scene change removes it.
    EXPECT_EQ(first->GetGameObject()->Root()->SceneHandle(), engine::World::kPersistentScene);
    ASSERT_NE(first->treasureGO.Get(), nullptr) << "the template sets its treasure";
    // The second call finds the active window and leaves it as it is, so the count stays at one.
    TreasureWnd::Open();
    EXPECT_EQ(world->FindAllComponents<TreasureWnd>().size(), 1u);
    Frames(1);
    // Switching the window off counts as closing it: the next Open brings up a different object
    // rather than waking this one.
    first->GetGameObject()->SetActive(false);
    TreasureWnd::Open();
    auto again = world->FindAllComponents<TreasureWnd>();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0], first);

    // With no content folder the window's template cannot be loaded. Open must then log the
    // missing treasure and leave no window behind.
    engine::Resources::SetContentDir("/nonexistent-content");
    again[0]->GetGameObject()->SetActive(false);
    log.Clear();
    TreasureWnd::Open();
    EXPECT_TRUE(log.Contains("没有宝箱"));
    EXPECT_TRUE(world->FindAllComponents<TreasureWnd>().empty());
}

TEST_F(AdHooksTest, TreasureAndRewardButtonsMadeWhileRefusedStayInert) {
    Facade([](AdParam& p) { p.AdLimitPara.HasTreasure = false; });
    engine::GameObject* treasure = ButtonObject("TreasureBtn");
    treasure->AddComponent<TreasureBtn>();
    engine::GameObject* reward = ButtonObject("RewardAdBtn");
    reward->AddComponent<RewardAdBtn>();
    // Both buttons look at the offer during this frame and, being refused, bind no click handler.
    Frames(1);
    AdLimit::HasTreasure = true; // the offer is allowed from now on
    // Makes sure the refusal is really gone, so that the silence after the clicks can only come
    // from the missing handlers.
    ASSERT_TRUE(AdMgr::Instance()->CanShowTreasure());
    log.Clear();
    Click(treasure);
    Click(reward);
    EXPECT_TRUE(world->FindAllComponents<TreasureWnd>().empty());
    EXPECT_FALSE(log.Contains("请求调用激励视频"));

    // Made while allowed: bound.
    engine::GameObject* later = ButtonObject("RewardAdBtn2");
    later->AddComponent<RewardAdBtn>();
    Frames(1);
    Click(later);
    EXPECT_TRUE(log.Contains("请求调用激励视频"));
}

TEST_F(AdHooksTest, LoopBannerButtonStartsOneLoopPerProcess) {
    Facade();
    engine::GameObject* a = ButtonObject("A");
    a->AddComponent<LoopBannerBtn>();
    engine::GameObject* b = ButtonObject("B");
    b->AddComponent<LoopBannerBtn>();
    Frames(1);
    log.Clear();
    Click(a);
    Click(a);
    // The first click starts the loop and makes its first request. The second click on A and the
    // click on B both find it running, giving one request line and two "already started" lines. B
    // has never been clicked before, so the running state is shared between the buttons.
    Click(b);
    EXPECT_EQ(log.Count("请求调用Banner"), 1);
    EXPECT_EQ(log.Count("已经启动Loop Banner了"), 2);
    EXPECT_TRUE(AdMgr::HasLoopBanner);
    EXPECT_TRUE(LoopBannerBtn::hasLoop);
}

TEST_F(AdHooksTest, LoopBannerButtonOnDesktopRequestsOneBannerPerClick) {
    FacadeWith(OneSet([](AdParam& p) { p.platform = ::Platform::HuaweiRpkTest; }));
    engine::GameObject* a = ButtonObject("A");
    a->AddComponent<LoopBannerBtn>();
    Frames(1);
    log.Clear();
    // On this platform the button starts no loop, so three clicks give three separate requests and
    // the loop flag stays false.
    for (int i = 0; i < 3; ++i) Click(a);
    EXPECT_EQ(log.Count("请求调用Banner"), 3);
    EXPECT_FALSE(AdMgr::HasLoopBanner);
}

TEST_F(AdHooksTest, ShowAdHelperRequestsItsKindAtItsMoment) {
    Facade();
    struct Case {
        AdType type;
        WhenShow when;
        const char* expected;
        const char* why;
    };
    // A null expected text means that the click must produce no request at all.
    const Case cases[] = {
        {AdType::Banner, WhenShow::OnButtonClick, "请求调用Banner", "banner on click"},
        {AdType::Native, WhenShow::OnButtonClick, "请求调用Other原生", "Other native on click"},
        {AdType::Reward, WhenShow::OnButtonClick, "请求调用激励视频", "video on click"},
        {AdType::Interstitial, WhenShow::OnButtonClick, nullptr, "interstitials are never requested"},
        {AdType::Splash, WhenShow::OnButtonClick, nullptr, "nor splashes"},
        {AdType::cinema, WhenShow::OnButtonClick, nullptr, "nor cinema"},
    };
    for (const Case& c : cases) {
        engine::GameObject* go = world->CreateGameObject("helper");
        // The object stays inactive while it is put together, so the helper sees its type and
        // moment already set when it is first enabled.
        go->SetActive(false);
        go->AddComponent<engine::Button>();
        auto* helper = go->AddComponent<ShowAdHelper>();
        helper->adType = c.type;
        helper->whenShow = c.when;
        go->SetActive(true);
        log.Clear();
        Click(go);
        // The request lines named in the table share this prefix, so one search covers whatever
        // kind might have been requested by mistake.
        const bool requested = log.Contains("请求调用");
        if (c.expected) {
            EXPECT_TRUE(log.Contains(c.expected)) << c.why;
        } else {
            EXPECT_FALSE(requested) << c.why;
        }
        world->Destroy(go);
    }
}

TEST_F(AdHooksTest, ShowAdHelperMoments) {
    Facade();
    // On enable and on disable.
    engine::GameObject* go = world->CreateGameObject("onEnable");
    go->SetActive(false);
    auto* helper = go->AddComponent<ShowAdHelper>();
    helper->whenShow = WhenShow::OnEnable;
    log.Clear();
    go->SetActive(true);
    EXPECT_EQ(log.Count("请求调用Banner"), 1);
    // The moment is changed between enabling and disabling, so the helper has to read it when the
    // event happens. The log is not cleared in between: one request on enable plus one on disable
    // makes 2.
    helper->whenShow = WhenShow::OnDisable;
    go->SetActive(false);
    EXPECT_EQ(log.Count("请求调用Banner"), 2);

    // A toggle: switching on requests, switching off does not.
    engine::GameObject* t = world->CreateGameObject("toggle");
    t->SetActive(false);
    auto* toggle = t->AddComponent<engine::Toggle>();
    auto* toggleHelper = t->AddComponent<ShowAdHelper>();
    toggleHelper->whenShow = WhenShow::OnToggleChangeOn;
    t->SetActive(true);
    log.Clear();
    toggle->SetIsOn(true);
    // Both changes reach the helper, but only the one to on may request, so the count stays at 1.
    toggle->SetIsOn(false);
    EXPECT_EQ(log.Count("请求调用Banner"), 1);

    // A click helper whose moment is changed after creation stops reacting to clicks.
    engine::GameObject* b = world->CreateGameObject("button");
    b->SetActive(false);
    b->AddComponent<engine::Button>();
    auto* clickHelper = b->AddComponent<ShowAdHelper>();
    b->SetActive(true);
    // The object was enabled with the default moment, under which a click requests. The handler
    // must compare the moment again at each click, or this change would have no effect.
    clickHelper->whenShow = WhenShow::OnDisable;
    log.Clear();
    Click(b);
    EXPECT_FALSE(log.Contains("请求调用Banner"));
}

TEST_F(AdHooksTest, LoopStartersAndCancelsLookAtTheRunningLoops) {
    Facade();
    // The hook type travels in an empty tag value, because a generic lambda cannot easily be
    // called with an explicit type. Each call makes a new object and runs the one frame in which
    // its hook acts.
    auto firstFrameOf = [&](auto tag) {
        using T = typename decltype(tag)::type;
        world->CreateGameObject("hook")->AddComponent<T>();
        Frames(1);
    };
    log.Clear();
    // The steps build on one another: cancelling with no loop running reports it as stopped, the
    // starters set the flags, a second pair of starters only reports the running loops, and the
    // last cancels clear the flags for the part below.
    firstFrameOf(std::type_identity<LoopBannerCancel>{});
    EXPECT_TRUE(log.Contains("已经停止了Loop Banner"));
    firstFrameOf(std::type_identity<LoopNativeCancel>{});
    EXPECT_TRUE(log.Contains("已经停止了Loop Native"));
    firstFrameOf(std::type_identity<LoopBannerStarter>{});
    EXPECT_TRUE(AdMgr::HasLoopBanner);
    firstFrameOf(std::type_identity<LoopNativeStarter>{});
    EXPECT_TRUE(AdMgr::HasLoopNative);
    firstFrameOf(std::type_identity<LoopBannerStarter>{});
    EXPECT_TRUE(log.Contains("已经启动Loop Banner了"));
    firstFrameOf(std::type_identity<LoopNativeStarter>{});
    EXPECT_TRUE(log.Contains("已经启动LoopNative了"));
    firstFrameOf(std::type_identity<LoopBannerCancel>{});
    firstFrameOf(std::type_identity<LoopNativeCancel>{});
    EXPECT_FALSE(AdMgr::HasLoopBanner);
    EXPECT_FALSE(AdMgr::HasLoopNative);

    // On-enable starters start a loop only when none runs.
    engine::GameObject* go = world->CreateGameObject("onEnable");
    // All three hooks are added while the object is inactive, so they are enabled together and
    // after nativeType has been set.
    go->SetActive(false);
    go->AddComponent<LoopBannerOnEnable>();
    go->AddComponent<LoopNativeOnEnable>();
    auto* native = go->AddComponent<NativeOnEnable>();
    native->nativeType = NativeType::Result;
    log.Clear();
    go->SetActive(true);
    EXPECT_TRUE(AdMgr::HasLoopBanner);
    EXPECT_TRUE(AdMgr::HasLoopNative);
    EXPECT_EQ(log.Count("请求调用Banner"), 1);
    EXPECT_EQ(log.Count("请求调用Result原生"), 1);
    go->SetActive(false);
    // Switching the object on again separates the two kinds of hook. The loop starter finds its
    // loop running and stays at 1 request, while NativeOnEnable asks again and reaches 2.
    go->SetActive(true);
    EXPECT_EQ(log.Count("请求调用Banner"), 1) << "the loop runs already";
    EXPECT_EQ(log.Count("请求调用Result原生"), 2);
}

TEST_F(AdHooksTest, LimitObjectHidesOnceWhenItsRestrictionApplies) {
    engine::Clock::SetFixed(engine::Clock::Make(2025, 1, 1, 10, 0, 0)); // a Wednesday morning
    Facade();
    // Builds an object with the chosen checks and runs the frame in which they are made. A
    // restricted object is only switched off, not destroyed, so the returned pointer can still be
    // asked for its state.
    auto limited = [&](bool location, bool working, bool date, bool treasure) {
        engine::GameObject* go = world->CreateGameObject("limited");
        auto* limit = go->AddComponent<LimitObject>();
        limit->useLocationLimit = location;
        limit->useWorkingTimeLimit = working;
        limit->useTimeLimit = date;
        limit->useTreasureLimit = treasure;
        Frames(1);
        return go;
    };
    EXPECT_TRUE(limited(true, true, true, true)->ActiveSelf()) << "no restriction active";

    AdLimit::LimitWorkingTimeOpen = true;
    // The fixed clock reads 10:00, which lies inside the restricted hours from 7:00 to 19:00.
    AdLimit::limit_start = {7, 0};
    AdLimit::limit_end = {19, 0};
    EXPECT_FALSE(limited(false, true, false, false)->ActiveSelf());
    EXPECT_TRUE(limited(true, false, true, true)->ActiveSelf()) << "only the chosen checks count";
    // Made before the date restriction is set, so its single check passes. The object made after
    // that line, with the same settings, is hidden.
    engine::GameObject* visible = limited(false, false, true, false);
    // A date in 2030 lies ahead of the fixed clock in 2025, so the restriction is in force.
    AdLimit::limitTime = {2030, 1, 1, 0, 0, 0};
    Frames(3);
    EXPECT_TRUE(visible->ActiveSelf()) << "checked once: a restriction that begins later does not hide it";
    EXPECT_FALSE(limited(false, false, true, false)->ActiveSelf());
    // The treasure has a date of its own. The other three checks are off here, so only this date
    // can hide the object.
    AdLimit::limitTime_treasure = {2030, 1, 1, 0, 0, 0};
    EXPECT_FALSE(limited(false, false, false, true)->ActiveSelf());
    AdLimit::LimitLocationOpen = true; // never asked: refused until the query succeeds
    EXPECT_FALSE(limited(true, false, false, false)->ActiveSelf());
}
