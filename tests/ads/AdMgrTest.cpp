/*
 * Checks how the ad facade sets itself up from its parameter asset and how it passes on or refuses
 * requests afterwards. The first use of Instance creates the object, picks a parameter set, and
 * attaches one adapter for the platform and one rule for the limit type. Tests watch the results
 * through the log, the static members of AdMgr and the attached components. Because that static
 * state outlives a world, a test that needs several facades has to reset the world and the class
 * state between them.
 */
#include "support/ClassState.h"
#include "ads/AdLimit.h"
#include "ads/AdSdk.h"
#include "ads/AdSdkFactory.h"
#include "ads/EditorSdk.h"
#include "ads/HonorRpkSdk.h"
#include "ads/MaroAdLimit.h"
#include "ads/NormalAdLimit.h"
#include "ads/QuenAdLimit.h"
#include "ads/SelectedDatesScriptObject.h"
#include "ads/SennAdLimit.h"
#include "AdsTestWorld.h"

#include <filesystem>
#include <fstream>

using namespace Varn::AdFrame;

namespace {

class AdMgrTest : public adstest::AdsWorld {};

// Every refusal switch of the normal rule closed.
void RefuseEverything(AdParam& p) {
    // With these two switches off, the normal rule refuses banners, Other natives and the
    // treasure. Rewards, Pause natives, interstitials and splashes do not depend on them.
    p.AdLimitPara.BlackWhiteOpen = false;
    p.AdLimitPara.HasTreasure = false;
}

} // namespace

TEST_F(AdMgrTest, FirstUseCreatesPersistentFacadeInitialisedOnce) {
    // This call does the whole setup at once, so the state can be checked before any frame has
    // run.
    AdMgr* mgr = AdMgr::Instance();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->GetGameObject()->Name(), "AdMgr");
    EXPECT_EQ(mgr->GetGameObject()->SceneHandle(), engine::World::kPersistentScene);
    EXPECT_TRUE(AdMgr::hasInit);
    EXPECT_EQ(AdMgr::Instance(), mgr);
    Frames(3); // the first-frame hook must not initialise again
    EXPECT_EQ(log.Count("获取广告参数，当前广告参数为："), 1);
    // Counting by the base types catches a second adapter or rule of any class, not only a repeat
    // of the same one.
    EXPECT_EQ(mgr->GetGameObject()->GetComponents<AdSdk>().size(), 1u);
    EXPECT_EQ(mgr->GetGameObject()->GetComponents<AdLimit>().size(), 1u);
    // The shipped asset defaults to the desktop set: rewards are granted at once.
    EXPECT_EQ(mgr->Platform(), ::Platform::HuaweiRpkTest);
    EXPECT_NE(dynamic_cast<EditorSdk*>(AdMgr::CurSdk.Get()), nullptr);
    bool granted = false;
    mgr->ShowReward([&] { granted = true; });
    EXPECT_TRUE(granted);
    EXPECT_NE(mgr->GetAppName(), "");
    EXPECT_NE(AdMgr::instance.Get(), nullptr);
}

// Initialisation stops at once when it has completed; before that, a second facade placed in
// a later scene destroys its own object on its first frame.
TEST_F(AdMgrTest, SecondFacadeRemovesItselfWhileTheFirstIsUninitialised) {
    // Without the asset the first facade exists but stays uninitialised. That state is needed
    // here, since a completed setup would make the second facade return before it reaches the
    // duplicate check.
    engine::Resources::SetContentDir("/nonexistent-content");
    AdMgr* first = AdMgr::Instance();
    ASSERT_FALSE(AdMgr::hasInit);
    engine::GameObject* other = world->CreateGameObject("AdMgr (2)");
    other->AddComponent<AdMgr>();
    // The duplicate removes itself in its first frame; the second frame leaves time for the
    // removal to finish.
    Frames(2);
    EXPECT_EQ(world->Find("AdMgr (2)"), nullptr);
    EXPECT_EQ(world->FindAllComponents<AdMgr>().size(), 1u);
    EXPECT_EQ(AdMgr::Instance(), first);
}

// The platform decides the adapter class; every Android application platform gets the
// bridge's adapter.
TEST_F(AdMgrTest, AdapterFollowsThePlatformTable) {
    struct Case {
        int platform;
        const char* adapter;
    };
    // The numbers are raw platform values. -1 and 99 match no entry and must fall back to
    // EditorSdk, the adapter that 5 and 15 get by choice.
    const Case cases[] = {{0, "VivoRpkSdk"},    {1, "AndroidApkSdk"}, {2, "OppoRpkSdk"},    {3, "AndroidApkSdk"},
                          {4, "HwRpkSdk"},      {5, "EditorSdk"},     {6, "AndroidApkSdk"}, {7, "XmRpkSdk"},
                          {8, "AndroidApkSdk"}, {9, "KwaiSdk"},       {10, "HonorRpkSdk"},  {11, "AndroidApkSdk"},
                          {12, "TTSdk"},        {13, "OhosSdk"},      {14, "WxSdk"},        {15, "EditorSdk"},
                          {-1, "EditorSdk"},    {99, "EditorSdk"}};
    for (const Case& c : cases) {
        engine::GameObject* go = world->CreateGameObject("host");
        // The factory offers three ways to the same answer: attaching to an object, creating a
        // free-standing adapter and giving just the name. They are compared for each platform so
        // that they cannot drift apart.
        AdSdk* attached = AdSdkFactory::Attach(*go, static_cast<::Platform>(c.platform));
        ASSERT_NE(attached, nullptr) << c.platform;
        EXPECT_EQ(attached->GetType().name, c.adapter) << c.platform;
        auto made = AdSdkFactory::CreateAdSdk(static_cast<::Platform>(c.platform));
        ASSERT_NE(made, nullptr) << c.platform;
        EXPECT_EQ(made->GetType().name, c.adapter) << c.platform;
        EXPECT_EQ(AdSdkFactory::AdapterName(static_cast<::Platform>(c.platform)), c.adapter) << c.platform;
    }
}

TEST_F(AdMgrTest, DesktopPlatformNeverPassesOtherNativesButPassesPauseAndResult) {
    AdMgr* mgr = FacadeWith(OneSet([](AdParam& p) {
        p.platform = ::Platform::HuaweiRpkTest;
        // Two different identifiers let the log show which field each request used.
        p.PauseNativeId = "pause-id";
        p.ResultNativeId = "result-id";
    }));
    log.Clear();
    mgr->ShowNative(NativeType::Other, false);
    EXPECT_TRUE(log.Contains("Varn_AD_Frame Other Native "));
    // Has to be checked before the Pause and Result requests, because those write this very
    // phrase.
    EXPECT_FALSE(log.Contains("原生 - 当前NativeID==="));
    mgr->ShowNative(NativeType::Pause, false);
    EXPECT_TRUE(log.Contains("请求调用Pause原生 - 当前NativeID===pause-id"));
    mgr->ShowNative(NativeType::Result, false);
    EXPECT_TRUE(log.Contains("请求调用Result原生 - 当前NativeID===result-id"));
    // The adapter keeps the identifier of the latest request, here the Result one and no longer
    // the Pause one.
    EXPECT_EQ(AdMgr::CurSdk->curNativeId, "result-id");
}

TEST_F(AdMgrTest, UnrestrictedRequestsReachTheAdapterWhenTheRuleRefusesAll) {
    AdMgr* mgr = FacadeWith(OneSet([](AdParam& p) {
        p.platform = ::Platform::TT;
        RefuseEverything(p);
    }));
    // The two switches are read by the normal rule, so the test is only meaningful if that rule
    // was attached.
    ASSERT_NE(dynamic_cast<NormalAdLimit*>(AdMgr::CurLimit.Get()), nullptr);
    log.Clear();
    // These two requests ask the rule first and stop there, so the adapter writes no line for
    // them.
    mgr->ShowBanner();
    mgr->ShowNative(NativeType::Other, false);
    EXPECT_FALSE(log.Contains("请求调用Banner"));
    EXPECT_FALSE(log.Contains("请求调用Other原生"));
    EXPECT_FALSE(mgr->CanShowTreasure());

    // From here on the requests go past the rule. The identifiers in the set repeat their field
    // names, so each expected line also proves that the right field was passed.
    mgr->ShowNative(NativeType::Pause, false);
    EXPECT_TRUE(log.Contains("请求调用Pause原生 - 当前NativeID===PauseNativeId"));
    bool granted = false;
    mgr->ShowReward([&] { granted = true; });
    EXPECT_TRUE(log.Contains("请求调用激励视频 - 当前RewardVideoID===RewardVideoId"));
    EXPECT_FALSE(granted) << "quick-game adapters never grant without a video";
    mgr->ShowInsert();
    EXPECT_TRUE(log.Contains("请求调用插屏 - 当前InsertId===InsertId"));
    mgr->ShowSplash();
    EXPECT_TRUE(log.Contains("请求调用开屏广告 - 当前SplashID===SplashId"));
}

TEST_F(AdMgrTest, RuleFollowsTheRuleTypeWithNormalForUnknownValues) {
    struct Case {
        int type;
        const char* rule;
    };
    // Types 4 and -7 belong to no rule and must end at NormalAdLimit, as type 0 does.
    for (const Case c : {Case{0, "NormalAdLimit"}, Case{1, "MaroAdLimit"}, Case{2, "SennAdLimit"},
                         Case{3, "QuenAdLimit"}, Case{4, "NormalAdLimit"}, Case{-7, "NormalAdLimit"}}) {
        // The old world goes first, then the class state, then a new world is made. If hasInit
        // were still true from the round before, the new facade would skip its setup and keep no
        // rule of its own.
        world.reset();
        test::ResetClassState<AdMgr>();
        world = std::make_unique<engine::World>();
        FacadeWith(OneSet([&](AdParam& p) {
            p.platform = ::Platform::HuaweiRpkTest;
            p.ADLimitType = static_cast<AdLimitType>(c.type);
        }));
        ASSERT_NE(AdMgr::CurLimit.Get(), nullptr) << c.type;
        EXPECT_EQ(AdMgr::CurLimit->GetType().name, c.rule) << c.type;
    }
}

TEST_F(AdMgrTest, HonorInterstitialWritesNothing) {
    AdMgr* mgr = FacadeWith(OneSet([](AdParam& p) { p.platform = ::Platform::HonorRpk; }));
    ASSERT_NE(dynamic_cast<HonorRpkSdk*>(AdMgr::CurSdk.Get()), nullptr);
    // The number of log lines is compared rather than a phrase, so a line of any wording would
    // fail the test.
    const auto before = log.Lines().size();
    mgr->ShowInsert();
    EXPECT_EQ(log.Lines().size(), before);
    EXPECT_EQ(AdMgr::CurSdk->curInsertId, "");
}

TEST_F(AdMgrTest, LoopsRepeatEveryThirtySecondsUntilCancelled) {
    AdMgr* mgr = FacadeWith(OneSet([](AdParam& p) { p.platform = ::Platform::TT; }));
    log.Clear();
    // Cancelling with no loop running is allowed: it writes its line once and leaves the flag and
    // the timer off.
    mgr->CancelLoopBanner();
    EXPECT_EQ(log.Count("CancelLoopBanner"), 1);
    EXPECT_FALSE(AdMgr::HasLoopBanner);
    EXPECT_FALSE(mgr->IsInvoking("LoopBanner"));

    mgr->LoopBanner();
    EXPECT_TRUE(AdMgr::HasLoopBanner);
    Frames(61, 1.0f); // 61 s of game time: the requests at 0, 30 and 60 s
    EXPECT_EQ(log.Count("请求调用Banner - 当前BannerID===BannerId"), 3);
    mgr->CancelLoopBanner();
    // Forty seconds is longer than the 30 second interval, so a timer that survived the cancel
    // would show up as a fourth request.
    Frames(40, 1.0f);
    EXPECT_EQ(log.Count("请求调用Banner - 当前BannerID===BannerId"), 3);
    EXPECT_FALSE(AdMgr::HasLoopBanner);

    mgr->LoopNative();
    EXPECT_TRUE(AdMgr::HasLoopNative);
    // 31 seconds cover the requests at 0 and 30, hence 2. The same stretch after the cancel must
    // add none.
    Frames(31, 1.0f);
    EXPECT_EQ(log.Count("请求调用Other原生 - 当前NativeID===OtherNativeId"), 2);
    mgr->CancelLoopNative();
    EXPECT_TRUE(log.Contains("CancelLoopNative"));
    Frames(31, 1.0f);
    EXPECT_EQ(log.Count("请求调用Other原生 - 当前NativeID===OtherNativeId"), 2);
}

TEST_F(AdMgrTest, PaidAcquisitionPackageAsksForTheBehaviourReporter) {
    AdMgr* mgr = FacadeWith(OneSet([](AdParam& p) {
        p.platform = ::Platform::HuaweiRpkTest;
        p.PackType = ::PackType::PaidAcquisition;
    }));
    EXPECT_EQ(AdMgr::CurPackType, ::PackType::PaidAcquisition);
    bool attached = false;
    // The reporter is recognised by its type name, so the test needs no header for it.
    for (const auto& c : mgr->GetGameObject()->Components())
        attached = attached || c->GetType().name == "GameBehaviorMgr";
    EXPECT_TRUE(attached) << "the behaviour reporter rides on the facade of a paid-campaign build";
    // Attaching the reporter must not keep the rest of the setup from completing.
    EXPECT_TRUE(AdMgr::hasInit);
}

TEST_F(AdMgrTest, NormalPackageHasNoBehaviourReporter) {
    AdMgr* mgr = FacadeWith(OneSet([](AdParam& p) { p.platform = ::Platform::HuaweiRpkTest; }));
    for (const auto& c : mgr->GetGameObject()->Components()) EXPECT_NE(c->GetType().name, "GameBehaviorMgr");
    EXPECT_FALSE(log.Contains("GameBehaviorMgr"));
}

TEST_F(AdMgrTest, ParamIndexSettingChoosesTheSet) {
    // Has to be set before the first use of Instance, because the set is chosen during setup and
    // setup runs once. The setting wins over the index in the asset, which would give the desktop
    // set.
    engine::Config::Set("ads.paramIndex", "5");
    AdMgr* mgr = AdMgr::Instance();
    EXPECT_EQ(mgr->Platform(), ::Platform::TT);
    EXPECT_EQ(AdMgr::ADLimitType, AdLimitType::Senn);
    EXPECT_EQ(AdMgr::CurSdk->GetType().name, "TTSdk");
}

TEST_F(AdMgrTest, ShippedAssetHoldsOneSetPerStoreBuild) {
    auto asset = engine::Resources::Load<AdParamScriptObject>("广告参数SO");
    ASSERT_NE(asset, nullptr);
    // Sets drop repeated values. A platform may therefore occur in several parameter sets, while a
    // repeated banner identifier makes bannerIds smaller than the list: with 6 sets of which two
    // share one, it would hold 5.
    std::set<int> platforms;
    std::set<std::string> bannerIds;
    for (const AdParam& p : asset->adParams) {
        platforms.insert(static_cast<int>(p.platform));
        bannerIds.insert(p.BannerId);
    }
    // Only these platforms are required; further ones in the asset do not fail the test.
    for (::Platform p : {::Platform::VivoApk, ::Platform::OppoApk, ::Platform::HuaweiApk, ::Platform::XiaomiApk,
                         ::Platform::HuaweiRpkTest, ::Platform::TT}) {
        EXPECT_TRUE(platforms.count(static_cast<int>(p))) << ToName(p);
    }
    EXPECT_EQ(bannerIds.size(), asset->adParams.size()) << "each set has its own placement identifiers";
    // With no index setting in force, the asset's own index picks the set.
    ASSERT_NE(asset->GetAdParam(), nullptr);
    EXPECT_EQ(asset->GetAdParam()->platform, ::Platform::HuaweiRpkTest);
    auto dates = engine::Resources::Load<SelectedDatesScriptObject>("特殊屏蔽SO");
    ASSERT_NE(dates, nullptr);
    EXPECT_FALSE(dates->GetSelectedDates().empty());
}

namespace {

// A content folder holding only the given parameter file (or none).
class ContentDir {
public:
    // The folder is made even when no file is given, so the missing case differs from the others
    // only in the file itself.
    explicit ContentDir(const char* parameterFile) {
        char pattern[] = "/tmp/nightchase-ads-XXXXXX";
        // mkdtemp fills in the pattern in place and returns a pointer to it, so the path has to be
        // copied into dir before the local array goes away.
        dir = mkdtemp(pattern);
        std::filesystem::create_directories(dir / "Resources");
        // The stream is a temporary and closes at the end of the statement, so the whole file is
        // on disk before the constructor returns.
        if (parameterFile) std::ofstream(dir / "Resources" / "广告参数SO.json") << parameterFile;
    }
    ~ContentDir() {
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

} // namespace

// Bad parameter assets: each gives a clear error line, and nothing is attached, nothing is
// initialised, and later requests are dropped with an error instead of crashing.
TEST_F(AdMgrTest, BadParameterAssetLeavesFacadeUninitialised) {
    struct Case {
        const char* file;
        const char* setting;
        const char* expected;
        const char* why;
    };
    // The last case has a valid index of 0 in the asset and is spoiled by the setting alone, which
    // shows that the setting is range-checked too. In the case before it, index 3 points past a
    // list of one.
    const Case cases[] = {
        {nullptr, nullptr, "广告参数SO没找到", "missing"},
        {"{\"type\": \"AdParamScriptObject\", \"adParams\": [", nullptr, "广告参数SO没找到", "malformed JSON"},
        {"[1, 2, 3]", nullptr, "广告参数SO没找到", "not an object"},
        {"{\"type\": \"AdParamScriptObject\", \"adParams\": [], \"currentParamIndex\": 0}", nullptr, "没有当前广告参数",
         "empty array"},
        {"{\"type\": \"AdParamScriptObject\", \"adParams\": [{}], \"currentParamIndex\": 3}", nullptr,
         "没有当前广告参数", "index out of range"},
        {"{\"type\": \"AdParamScriptObject\", \"adParams\": [{}], \"currentParamIndex\": 0}", "-1", "没有当前广告参数",
         "negative index setting"},
    };
    for (const Case& c : cases) {
        world.reset();
        test::ResetClassState<AdMgr>();
        // Lives until the end of the round, so the folder is still there when Instance loads from
        // it.
        ContentDir content(c.file);
        engine::Resources::SetContentDir(content.dir.string());
        // Removes whatever index setting is in force, so that cases without one use the index in
        // their file.
        engine::Config::Clear();
        if (c.setting) engine::Config::Set("ads.paramIndex", c.setting);
        world = std::make_unique<engine::World>();
        log.Clear();
        AdMgr* mgr = AdMgr::Instance();
        ASSERT_NE(mgr, nullptr) << c.why;
        EXPECT_TRUE(log.Contains(c.expected)) << c.why;
        EXPECT_FALSE(AdMgr::hasInit) << c.why;
        EXPECT_EQ(AdMgr::CurSdk.Get(), nullptr) << c.why;
        EXPECT_EQ(AdMgr::CurLimit.Get(), nullptr) << c.why;
        EXPECT_FALSE(mgr->CanShowTreasure()) << c.why;
        EXPECT_EQ(mgr->GetAppName(), "") << c.why;
        // Setup has already written its own error. Clearing it here means that the dropped line
        // must come from the two requests below.
        log.Clear();
        mgr->ShowBanner();
        // The callback fails the test if it runs at all, since a reward without an adapter would
        // be given for nothing.
        mgr->ShowReward([] { FAIL() << "no adapter: nothing may be granted"; });
        EXPECT_TRUE(log.Contains("请求被丢弃")) << c.why;
        // The configuration is shared, so the index of -1 must not reach whatever runs next.
        engine::Config::Clear();
    }
}
