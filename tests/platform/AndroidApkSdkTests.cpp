// The Android application adapter through the real bridge and a pipe host: what each request
// sends per channel, and when a rewarded video's success action runs.
#include "PlatformTestWorld.h"

#include "ads/AdRecords.h"
#include "ads/AndroidApkSdk.h"
#include "ads/HonorRpkSdk.h"
#include "ads/QuickGameSdks.h"

#include "engine/core/JsonRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace Varn;
using namespace Varn::AdFrame;

struct AndroidApkTest : platformtest::PlatformWorld {
    AndroidApkSdk* sdk = nullptr;
    std::shared_ptr<AdParamScriptObject> asset;
    // Counts runs of the action made by Grant(); tests reset it between cases.
    int granted = 0;
    void SetUp() override {
        PlatformWorld::SetUp();
        BuildEntry();
        Step();
    }
    // An adapter initialised with one parameter set of the platform.
    void Attach(::Platform platform) {
        // Each slot gets a different id, so the string of a request reveals which field the
        // adapter read.
        asset = OneSet([&](AdParam& p) {
            p.platform = platform;
            p.BannerId = "b-id";
            p.PauseNativeId = "pause-id";
            p.OtherNativeId = "other-id";
            p.RewardVideoId = "rv-id";
        });
        // Each call adds a further object and leaves earlier adapters in place; sdk and asset then
        // refer to the newest.
        sdk = world->CreateGameObject("AdMgr")->AddComponent<AndroidApkSdk>();
        sdk->OnInit(asset);
        Step();
    }
    // Returns the requests that arrived after the first `from`, a count taken before the action
    // under test. The Step comes first so that the request has gone out and a scripted reply can
    // be handled before the caller checks its effects.
    std::vector<hosttool::GameLine> SentSince(size_t from) {
        Step();
        auto all = peer->Requests();
        // The clamp keeps the start within the vector: with 3 requests and from = 5 the range is
        // empty instead of starting past the end.
        return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
    }
    std::function<void()> Grant() {
        return [this] { ++granted; };
    }
};

// The parameter asset goes out once, as JSON, with event 95 of the set's platform (others: Vivo).
TEST_F(AndroidApkTest, InitSendsTheParameterAssetToThePlatformOfTheSet) {
    struct Case {
        ::Platform platform;
        int id;
    };
    for (const Case c :
         {Case{::Platform::OppoApk, 195}, Case{::Platform::VivoApk, 295}, Case{::Platform::HuaweiApk, 395},
          Case{::Platform::XiaomiApk, 595}, Case{::Platform::HonorApk, 295}}) {
        // Taken before Attach, because OnInit already sends.
        const size_t before = peer->Requests().size();
        // Stays at 6 for all cases while the ids differ, which shows that the init request follows
        // the platform in the set and not the channel.
        PlatformMessage::mChannel = 6;
        log.Clear();
        Attach(c.platform);
        const auto sent = SentSince(before);
        ASSERT_EQ(sent.size(), 1u) << static_cast<int>(c.platform);
        // The hundreds digit is the platform and 95 the event, so 3 * 100 + 95 = 395 for Huawei.
        // Honor has no number of its own here and shares Vivo's 295.
        EXPECT_EQ(sent[0].id, c.id);
        ASSERT_TRUE(sent[0].str);
        EXPECT_EQ(*sent[0].str, asset->ToJson().dump());
        // rfind with start 0 can match at the very beginning only, so this is a prefix test.
        EXPECT_EQ(sent[0].str->rfind(R"({"adParams":[{"projectName":)", 0), 0u);
        EXPECT_TRUE(log.Contains("Android Sdk OnInit"));
        // Compares two booleans: the channel line must appear for Honor and be absent for the
        // others.
        EXPECT_EQ(log.Contains("mChannel6"), c.platform == ::Platform::HonorApk);
    }
}

// Banner and native requests go to the vendor of the channel read at each request.
TEST_F(AndroidApkTest, BannerAndNativeFollowTheChannel) {
    // The set says Vivo throughout, yet requests below go to other vendors, so the platform given
    // at init does not decide the target.
    Attach(::Platform::VivoApk);
    struct Case {
        int channel;
        std::function<void()> call;
        // Empty when the channel has no branch and nothing may be sent.
        std::optional<int> id;
        const char* str;
    };
    // Ids are channel * 100 + event, with 3 for a banner and 4 for a native ad: channel 5 gives
    // 503 and 504. Channel 2 is the exception, using event 10 for native ads, hence 210.
    const Case cases[] = {
        {1, [&] { sdk->ShowBannerAd(); }, 103, "b-id"},
        {2, [&] { sdk->ShowBannerAd(); }, 203, "b-id"},
        {3, [&] { sdk->ShowBannerAd(); }, 303, "b-id"},
        {5, [&] { sdk->ShowBannerAd(); }, 503, "b-id"},
        {4, [&] { sdk->ShowBannerAd(); }, std::nullopt, nullptr},
        {6, [&] { sdk->ShowBannerAd(); }, std::nullopt, nullptr},
        {0, [&] { sdk->ShowBannerAd(); }, std::nullopt, nullptr},
        {2, [&] { sdk->ShowNativeAd(NativeType::Pause); }, 210, "pause-id"}, // Vivo's native event
        {3, [&] { sdk->ShowNativeAd(NativeType::Pause); }, 304, "pause-id"},
        {1, [&] { sdk->ShowNativeAd(NativeType::Other); }, 104, "other-id"},
        {5, [&] { sdk->ShowNativeAd(NativeType::Other); }, 504, "other-id"},
        {4, [&] { sdk->ShowNativeAd(NativeType::Other); }, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        PlatformMessage::mChannel = c.channel;
        const size_t before = peer->Requests().size();
        c.call();
        const auto sent = SentSince(before);
        if (!c.id) {
            EXPECT_TRUE(sent.empty()) << c.channel;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.channel;
        EXPECT_EQ(sent[0].id, *c.id);
        // Comparing optionals also fails when the request carried a null string.
        EXPECT_EQ(sent[0].str, std::optional<std::string>(c.str));
    }
    // The log is not cleared between cases, so one matching line from the whole table is enough.
    EXPECT_TRUE(log.Contains("VESPER_ANDROID banner"));
    EXPECT_TRUE(log.Contains("VESPER_ANDROID 原生"));

    // With `top` set, the OPPO channel sends neither.
    sdk->top = world->CreateGameObject("top");
    PlatformMessage::mChannel = 1;
    const size_t before = peer->Requests().size();
    sdk->ShowBannerAd();
    sdk->ShowNativeAd(NativeType::Pause);
    EXPECT_TRUE(SentSince(before).empty());
}

// Rewarded video: desktop grants at once; the host's 1 grants once per request, however many
// times it is repeated; 0 and 2 grant nothing; channels without a branch send nothing.
TEST_F(AndroidApkTest, RewardRunsItsActionOnceOnSuccess) {
    Attach(::Platform::HuaweiApk);
    PlatformMessage::mChannel = 0;
    size_t before = peer->Requests().size();
    sdk->Reward(Grant());
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(SentSince(before).empty());
    EXPECT_TRUE(log.Contains("观看视频"));

    struct Case {
        int channel;
        int code;
        int grants;
    };
    for (const Case c :
         {Case{3, 0, 0}, Case{3, 2, 0}, Case{3, 1, 1}, Case{1, 1, 1}, Case{2, 1, 1}, Case{5, 1, 1}, Case{5, -1, 0}}) {
        granted = 0;
        PlatformMessage::mChannel = c.channel;
        peer->SetReplies(5, {c.code});
        before = peer->Requests().size();
        sdk->Reward(Grant());
        const auto sent = SentSince(before);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, c.channel * 100 + 5);
        EXPECT_EQ(sent[0].str, std::optional<std::string>("rv-id"));
        EXPECT_EQ(granted, c.grants) << c.channel << " code " << c.code;
        // The host says it again (a duplicate or late reply): it answers no request, so it
        // grants nothing, whatever the first answer was.
        HostSays(R"({"iMsgId":)" + std::to_string(c.channel * 100 + 5) + R"(,"iPararm1":1})");
        Step();
        EXPECT_EQ(granted, c.grants) << "a reply with no request waiting grants nothing";
        EXPECT_TRUE(log.Contains("with no request waiting"));
        HostSays(R"({"iMsgId":)" + std::to_string(c.channel * 100 + 5) + R"(,"iPararm1":1})");
        Step();
        EXPECT_EQ(granted, c.grants);
    }

    for (int channel : {4, 6}) {
        granted = 0;
        PlatformMessage::mChannel = channel;
        before = peer->Requests().size();
        sdk->Reward(Grant());
        EXPECT_TRUE(SentSince(before).empty());
        EXPECT_EQ(granted, 0);
    }
}

// Each reply answers the oldest request still waiting, and only that one: two requests
// before any reply, then the host refuses the first and pays the second; a third reply finds
// no request and grants nothing.
TEST_F(AndroidApkTest, EachReplyCountsForTheRequestItAnswers) {
    Attach(::Platform::VivoApk);
    PlatformMessage::mChannel = 2;
    peer->SetReplies(5, {std::nullopt});
    int first = 0;
    sdk->Reward([&] { ++first; });
    sdk->Reward(Grant());
    EXPECT_EQ(sdk->RewardsWaiting(), 2u);
    HostSays(R"({"iMsgId":205,"iPararm1":0})");
    HostSays(R"({"iMsgId":205,"iPararm1":1})");
    Step();
    EXPECT_EQ(first, 0) << "the first request was refused";
    EXPECT_EQ(granted, 1) << "the second request was paid";
    HostSays(R"({"iMsgId":205,"iPararm1":1})");
    Step();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(sdk->RewardsWaiting(), 0u);
}

// A late reply grants nothing once its caller stopped waiting (the fail window closed, the
// level restarted, the player died again), and never grants the caller's next request.
TEST_F(AndroidApkTest, ALateReplyGrantsNothingAfterItsWindowClosed) {
    engine::Config::Set("ads.paramIndex", "1"); // the VivoApk set
    PlatformMessage::mChannel = 2;
    AdMgr* ads = AdMgr::Instance();
    ASSERT_NE(dynamic_cast<AndroidApkSdk*>(AdMgr::CurSdk.Get()), nullptr);
    peer->SetReplies(5, {std::nullopt});
    int showing = 1; // the caller's window: which showing of it is up (0: closed)
    int revives = 0;
    auto ask = [&] {
        const int mine = showing;
        ads->ShowReward([&] { ++revives; }, [&showing, mine] { return showing == mine; });
    };
    ask();       // first death: the video is asked for
    showing = 0; // the window closes (retry) before the host answers
    HostSays(R"({"iMsgId":205,"iPararm1":1})");
    Step();
    EXPECT_EQ(revives, 0);
    EXPECT_TRUE(log.Contains("came after its window closed"));

    showing = 2; // second death: a new showing of the window
    ask();
    ask(); // a second tap before the answer
    HostSays(R"({"iMsgId":205,"iPararm1":1})");
    Step();
    EXPECT_EQ(revives, 1);
    showing = 0; // the revive closed the window; the second tap's answer comes late
    HostSays(R"({"iMsgId":205,"iPararm1":1})");
    Step();
    EXPECT_EQ(revives, 1);
}

// A host that never answers one request cannot hand the next window's reply to it: the
// request is dropped once its window closes, so the one reply pays the new window's request.
// A late reply still finds no request once the window that asked has closed.
TEST_F(AndroidApkTest, AnUnansweredRequestDoesNotTakeTheNextWindowsReply) {
    engine::Config::Set("ads.paramIndex", "1"); // the VivoApk set
    PlatformMessage::mChannel = 2;
    AdMgr* ads = AdMgr::Instance();
    auto* apk = dynamic_cast<AndroidApkSdk*>(AdMgr::CurSdk.Get());
    ASSERT_NE(apk, nullptr);
    peer->SetReplies(5, {std::nullopt});
    int showing = 1; // which showing of the caller's window is up (0: closed)
    int paid[3] = {0, 0, 0};
    auto ask = [&] {
        const int mine = showing;
        ads->ShowReward([&paid, mine] { ++paid[mine]; }, [&showing, mine] { return showing == mine; });
    };
    ask();
    Step();
    EXPECT_EQ(apk->RewardsWaiting(), 1u);
    showing = 0; // the window closes; the host never answers its request
    EXPECT_EQ(apk->RewardsWaiting(), 0u) << "a closed window's request is no longer waiting";

    showing = 2; // caught again: a new window asks
    ask();
    HostSays(R"({"iMsgId":205,"iPararm1":1})");
    Step();
    EXPECT_EQ(paid[2], 1) << "the reply belongs to the newest live request";
    EXPECT_EQ(paid[1], 0);
    HostSays(R"({"iMsgId":205,"iPararm1":1})");
    Step();
    EXPECT_EQ(paid[2], 1) << "a second reply answers no request";
    EXPECT_TRUE(log.Contains("with no request waiting"));
}

// A native counts as shown (the behaviour reporter's impression) only when it goes to a host:
// on the desktop channel, a channel without ads, with a host that failed or one that is gone
// nothing leaves and nothing is counted.
TEST_F(AndroidApkTest, ANativeCountsAsShownOnlyWhenItGoesToTheHost) {
    engine::Config::Set("ads.paramIndex", "1"); // the VivoApk set
    AdMgr* ads = AdMgr::Instance();
    ASSERT_NE(dynamic_cast<AndroidApkSdk*>(AdMgr::CurSdk.Get()), nullptr);
    Step(); // the parameter asset goes out first
    int shown = 0;
    AdMgr::OnNativeShow += [&] { ++shown; };
    struct Case {
        const char* name;
        int channel;
        bool hostFailed;
        int shown;
    };
    const Case cases[] = {
        {"desktop channel", 0, false, 0},
        {"a host that failed: its channel stays 0", 0, true, 0},
        {"Ohayoo carries no ads", 4, false, 0},
        {"HONOR carries no ads", 6, false, 0},
        {"Vivo", 2, false, 1},
        {"Huawei", 3, false, 1},
    };
    for (const Case& c : cases) {
        PlatformMessage::mChannel = c.channel;
        PlatformMessage::hostFailed = c.hostFailed;
        shown = 0;
        const size_t before = peer->Requests().size();
        ads->ShowNative(NativeType::Pause, false);
        EXPECT_EQ(SentSince(before).size(), static_cast<size_t>(c.shown)) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
    }

    PlatformMessage::mChannel = 2;
    PlatformMessage::hostFailed = false;
    peer->CloseConnection();
    for (int i = 0; i < 5000 && pipe->Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(pipe->Connected());
    shown = 0;
    ads->ShowNative(NativeType::Pause, false);
    EXPECT_TRUE(log.Contains("dropped: the host is gone"));
    EXPECT_EQ(shown, 0) << "a request dropped for a host that is gone";
}

// The quick-game adapters only log; a rewarded video never runs. Honor's interstitial is silent.
TEST_F(AndroidApkTest, QuickGameAdaptersCarryOnlyTheBaseBehaviour) {
    engine::GameObject* go = world->CreateGameObject("quick");
    // All nine share one object and are used through the base pointer, so the calls below exercise
    // what each inherits or overrides.
    std::vector<AdSdk*> adapters = {
        go->AddComponent<VivoRpkSdk>(), go->AddComponent<OppoRpkSdk>(), go->AddComponent<HwRpkSdk>(),
        go->AddComponent<XmRpkSdk>(),   go->AddComponent<KwaiSdk>(),    go->AddComponent<TTSdk>(),
        go->AddComponent<OhosSdk>(),    go->AddComponent<WxSdk>(),      go->AddComponent<HonorRpkSdk>()};
    auto set = OneSet([](AdParam& p) { p.RewardVideoId = "q-rv"; });
    // On this channel the Android adapter would send 203 and 205, so an empty request list at the
    // end shows that these adapters do not use the bridge.
    PlatformMessage::mChannel = 2;
    for (AdSdk* a : adapters) {
        a->OnInit(set);
        log.Clear();
        a->Reward(Grant());
        a->ShowBannerAd();
        EXPECT_TRUE(log.Contains("请求调用激励视频 - 当前RewardVideoID===q-rv")) << a->GetType().name;
        EXPECT_TRUE(log.Contains("请求调用Banner")) << a->GetType().name;
        // Cleared again so that the check below sees the interstitial's lines alone.
        log.Clear();
        a->ShowInsertAd();
        // Holds both ways: Honor's adapter must log nothing, and the others must log something.
        EXPECT_EQ(log.Lines().empty(), a->GetType().name == std::string("HonorRpkSdk")) << a->GetType().name;
    }
    // Leaves time for a late request or grant to surface before the two checks that expect none.
    Step(2);
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(peer->Requests().empty());
}

// Host-side records: defaults, their type names and the error flag; a login signal in the
// host's shape reads back.
TEST(AdRecords, DefaultsIdentifyAndErrors) {
    LoginSignal login;
    EXPECT_EQ(login.Identify(), "Varn.AdFrame.LoginSignal");
    EXPECT_FALSE(login.hasError());
    login.code = "1001";
    EXPECT_TRUE(login.hasError());
    const SignalBase& asBase = login;
    EXPECT_EQ(asBase.Identify(), "Varn.AdFrame.LoginSignal");
    EXPECT_EQ(SignalBase{}.Identify(), "Varn.AdFrame.SignalBase");

    EXPECT_EQ(
        engine::ToJson(AdRequestParams{}).dump(),
        R"({"adId":"","adType":0,"adCount":1,"adWidth":360,"adHeight":57,"adSearchKeyword":"","isPreload":false,"enableDirectReturnVideoAd":false,"oaid":""})");
    EXPECT_EQ(
        engine::ToJson(AdOptions{}).dump(),
        R"({"tagForChildProtection":-1,"adContentClassification":"A","nonPersonalizedAd":0,"totalDuration":0,"placementAdCountDownDesc":"","allowMobileTraffic":1,"tagForUnderAgeOfPromise":-1})");
    EXPECT_EQ(engine::ToJson(AdDisplayOptions{}).at("refreshTime"), 30000);
    EXPECT_EQ(ThirdUserInfo{}.thirdOpenId, "testPlayerThirdId");
    EXPECT_TRUE(Advertisement{}.isFullScreen);
    EXPECT_EQ(HWWASM::CustomNativeAdCallbackResult{}._callbackType, HWWASM::CustomNativeAdCallbackType::FAIL);

    LoginSignal read;
    ASSERT_TRUE(
        engine::FromJson(
            engine::Json::parse(R"({"code":"","openID":"o-1","authorizedScopes":["a","b"],"needBinding":true})"), read)
            .Ok());
    EXPECT_EQ(read.openID, "o-1");
    EXPECT_EQ(read.authorizedScopes, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(read.needBinding);
    EXPECT_EQ(engine::ToJson(read).begin().key(), "code") << "base fields first";
}

} // namespace
