/*
 * Routes the game's advertisement requests to one attached platform adapter, first asking a
 * restriction rule where one applies, and raises outcome events. Initialisation claims the single
 * instance, loads the parameter set, attaches adapter and rule, then the reporter; the set decides
 * which adapter and rule are chosen. Adapter, rule, events and loop flags are class-level, while
 * the two assets and the platform belong to the object. Requests without an adapter are logged and
 * dropped, and a missing rule counts as a refusal.
 */
#include "ads/AdMgr.h"

#include "ads/AdLimit.h"
#include "ads/AdParamScriptObject.h"
#include "ads/AdSdk.h"
#include "ads/AdSdkFactory.h"
#include "ads/MaroAdLimit.h"
#include "ads/NormalAdLimit.h"
#include "ads/QUENOppoRpkAdLimit.h"
#include "ads/QUENVivoRpkADLimit.h"
#include "ads/QuenAdLimit.h"
#include "ads/SelectedDatesScriptObject.h"
#include "ads/SennAdLimit.h"

#include "engine/content/Resources.h"
#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

// Settings read here.
ENGINE_CONFIG_INT("ads.paramIndex", 0, 1 << 20);

namespace Varn::AdFrame {

engine::Ref<AdMgr> AdMgr::instance;
std::mutex AdMgr::lockObj;
engine::Ref<AdSdk> AdMgr::CurSdk;
engine::Ref<AdLimit> AdMgr::CurLimit;
::PackType AdMgr::CurPackType = ::PackType::Normal;
AdLimitType AdMgr::ADLimitType = AdLimitType::Normal;
std::string AdMgr::Player_Power = "power";
float AdMgr::LoopNativeTime = 30.0f;
float AdMgr::LoopBannerTime = 30.0f;
engine::Event<> AdMgr::OnLoginSuccess;
engine::Event<> AdMgr::OnLoginFail;
bool AdMgr::HasLoopBanner = false;
bool AdMgr::HasLoopNative = false;
bool AdMgr::hasInit = false;
engine::Event<> AdMgr::OnLevelComplete, AdMgr::OnBannerShow, AdMgr::OnBannerError, AdMgr::OnBannerClose,
    AdMgr::OnBannerClick, AdMgr::OnNativeShow, AdMgr::OnNativeError, AdMgr::OnNativeClose, AdMgr::OnNativeClick,
    AdMgr::OnRewardShow, AdMgr::OnRewardError, AdMgr::OnRewardClose, AdMgr::OnRewardClick, AdMgr::OnRewardFinish;

namespace {

const std::string kTag = Const::AdFrameName;

// Any value without a case of its own, Normal included, gets NormalAdLimit. A new AdLimitType
// therefore needs a case here, or it silently runs under the normal rule.
AdLimit* AttachRule(engine::GameObject& go, AdLimitType type) {
    switch (type) {
        case AdLimitType::Maro:
            return go.AddComponent<MaroAdLimit>();
        case AdLimitType::Senn:
            return go.AddComponent<SennAdLimit>();
        case AdLimitType::Quen:
            return go.AddComponent<QuenAdLimit>();
        default:
            return go.AddComponent<NormalAdLimit>();
    }
}

void RaiseIfHandled(const engine::Event<>& e) {
    if (!e.Empty()) e.Raise();
}

} // namespace

// A recorded facade is returned without taking the lock. Otherwise one found in the world is
// preferred to a new one, which keeps its editor-assigned assets in use. The result is returned
// even when initialisation failed, for instance because the parameter asset was not found.
AdMgr* AdMgr::Instance() {
    if (AdMgr* recorded = instance.Get()) return recorded;
    std::lock_guard<std::mutex> lock(lockObj);
    engine::World& world = engine::World::Current();
    AdMgr* found = world.FindFirstComponent<AdMgr>();
    if (!found) {
        engine::GameObject* go = world.CreateGameObject("AdMgr");
        found = go->AddComponent<AdMgr>();
    }
    // Recorded before OnInit runs, so that code called from there can ask for Instance() and
    // return at its first line instead of locking the non-recursive lockObj twice on one thread.
    instance = found;
    world.KeepAcrossSceneLoads(found->GetGameObject());
    found->OnInit();
    return found;
}

void AdMgr::Start() { OnInit(); }

// hasInit is set only after the last step, so a failed load leaves it false and the next call
// starts again. The order matters: LoadParameters ends in GetParamData, which sets the m_platform
// and ADLimitType that the attach step reads.
void AdMgr::OnInit() {
    if (hasInit) return;
    if (!ClaimInstance()) return;
    if (!LoadParameters()) return;
    AttachAdapterAndRule();
    AttachReporterOnPaidBuilds();
    hasInit = true;
}

bool AdMgr::ClaimInstance() {
    engine::World& world = engine::World::Current();
    if (AdMgr* recorded = instance.Get(); recorded && recorded != this) {
        // A second facade placed in a later scene removes itself.
        world.Destroy(GetGameObject());
        return false;
    }
    instance = this;
    world.KeepAcrossSceneLoads(GetGameObject());
    return true;
}

bool AdMgr::LoadParameters() {
    bool assigned = false;
    ParamInit(assigned);
    if (!assigned) {
        adParamSO = engine::Resources::Load<AdParamScriptObject>(AdParamScriptObject::RESOURCE_PATH);
        if (!adParamSO) {
            engine::Log::Error("广告参数SO没找到");
            return false;
        }
    }
    if (engine::Config::Has("ads.paramIndex")) {
        // The override is written into the shared asset, so later GetAdParam() calls on it see the
        // same set. It is not compared with the number of sets here: with 3 sets, index 3 gives
        // nullptr, GetParamData logs it and OnInit stops.
        adParamSO->currentParamIndex = engine::Config::GetInt("ads.paramIndex", adParamSO->currentParamIndex);
    }
    // A dates asset that cannot be loaded does not stop initialisation; the rule is then handed a
    // null pointer.
    if (!selectedDatesSO) {
        selectedDatesSO = engine::Resources::Load<SelectedDatesScriptObject>(SelectedDatesScriptObject::RESOURCE_PATH);
    }
    return GetParamData();
}

void AdMgr::AttachAdapterAndRule() {
    AdSdk* sdk = AdSdkFactory::Attach(*GetGameObject(), m_platform);
    // A null adapter does not stop initialisation either: the rule is still attached, and
    // CanShowReward answers false.
    CurSdk = sdk;
    if (sdk) sdk->OnInit(adParamSO);

    // An existing rule is kept rather than doubled, but its OnInit runs either way with the assets
    // just loaded.
    if (!CurLimit.Get()) CurLimit = AttachRule(*GetGameObject(), ADLimitType);
    if (AdLimit* rule = CurLimit.Get()) rule->OnInit(adParamSO, selectedDatesSO);
}

void AdMgr::AttachReporterOnPaidBuilds() {
    // Dereferenced without a check because LoadParameters has already returned true, which means a
    // current set exists.
    CurPackType = adParamSO->GetAdParam()->PackType;
    if (CurPackType != ::PackType::PaidAcquisition) return;
    // The behaviour reporter belongs to telemetry; attached by name so the facade does not
    // depend on it.
    const engine::TypeInfo* reporter = engine::TypeRegistry::Find("GameBehaviorMgr");
    if (reporter && reporter->addComponent)
        GetGameObject()->AddComponent(*reporter);
    else
        engine::Log::Error(kTag + " 买量包需要 GameBehaviorMgr，但它尚未接入");
}

void AdMgr::ParamInit(bool& flag) { flag = adParamSO != nullptr; }

bool AdMgr::GetParamData() {
    const AdParam* current = adParamSO ? adParamSO->GetAdParam() : nullptr;
    if (!current) {
        // Index 0 with 0 sets in the log can mean a missing asset as well as an empty list.
        const auto count = adParamSO ? adParamSO->adParams.size() : 0;
        const int index = adParamSO ? adParamSO->currentParamIndex : 0;
        engine::Log::Error(kTag + " 广告参数SO没有当前广告参数: currentParamIndex " + std::to_string(index) + "，共 " +
                           std::to_string(count) + " 组参数");
        return false;
    }
    engine::Log::Info("获取广告参数，当前广告参数为：" + current->projectName + "，当前平台为：" +
                      ToName(current->platform));
    m_platform = current->platform;
    ADLimitType = current->ADLimitType;
    return true;
}

std::string AdMgr::GetAppName() {
    const AdParam* current = adParamSO ? adParamSO->GetAdParam() : nullptr;
    return current ? current->projectName : "";
}

void AdMgr::Login() {}

void AdMgr::CreateVideoAD() {}

void AdMgr::ShowBanner() {
    AdLimit* rule = CurLimit.Get();
    if (!rule) {
        engine::Log::Error(kTag + " 没有限制规则，Banner请求被丢弃");
        return;
    }
    // A refusal by the rule leaves no log line here, unlike a missing rule or adapter.
    if (!rule->CanShowBanner()) return;
    if (AdSdk* sdk = CurSdk.Get())
        sdk->ShowBannerAd();
    else
        engine::Log::Error(kTag + " 没有广告适配器，Banner请求被丢弃");
}

void AdMgr::ShowNative(NativeType type, bool eyeTip) {
    // Logged before the checks, so this line also appears for requests that are then refused.
    engine::Log::Info(kTag + " " + ToName(type) + " Native ");
    if (type == NativeType::Other) {
        if (m_platform == ::Platform::HuaweiRpkTest) return;
        AdLimit* rule = CurLimit.Get();
        if (!rule) {
            engine::Log::Error(kTag + " 没有限制规则，原生请求被丢弃");
            return;
        }
        if (!rule->CanShowOtherNative()) return;
    }
    // OnNativeShow is the adapter's to raise: only it knows whether the request left for a host.
    if (AdSdk* sdk = CurSdk.Get())
        sdk->ShowNativeAd(type);
    else
        engine::Log::Error(kTag + " 没有广告适配器，原生请求被丢弃");
}

// success moves into the closure, while stillWanted is copied there because the adapter receives
// it too. Without an adapter neither is called, so a caller must not depend on an answer.
void AdMgr::ShowReward(std::function<void()> success, std::function<bool()> stillWanted) {
    AdSdk* sdk = CurSdk.Get();
    if (!sdk) {
        engine::Log::Error(kTag + " 没有广告适配器，激励视频请求被丢弃");
        return;
    }
    // What runs when the adapter grants this request's video.
    auto granted = [success = std::move(success), stillWanted] {
        // Asked at the moment of the grant: if the caller has stopped waiting by then, neither
        // OnRewardFinish nor its action runs. An empty stillWanted counts as still waiting.
        if (stillWanted && !stillWanted()) {
            engine::Log::Info(kTag + " rewarded video: the reply came after its window closed; nothing granted");
            return;
        }
        // Handlers of OnRewardFinish run before the caller's own action, so they cannot rely on
        // anything that action changes.
        InvokeOnRewardFinish();
        if (success) success();
    };
    // The host's replies carry no request id: the adapter must know when the caller stops
    // waiting, so that a request the host never answered does not take the next reply.
    sdk->Reward(std::move(granted), std::move(stillWanted));
}

bool AdMgr::CanShowReward() const {
    const AdSdk* sdk = CurSdk.Get();
    return sdk && sdk->RewardAvailable();
}

void AdMgr::NativeClicked() { InvokeOnNativeClick(); }

void AdMgr::ShowInsert() {
    if (AdSdk* sdk = CurSdk.Get())
        sdk->ShowInsertAd();
    else
        engine::Log::Error(kTag + " 没有广告适配器，插屏请求被丢弃");
}

void AdMgr::ShowSplash() {
    if (AdSdk* sdk = CurSdk.Get())
        sdk->ShowSplashAd();
    else
        engine::Log::Error(kTag + " 没有广告适配器，开屏请求被丢弃");
}

bool AdMgr::CanShowTreasure() {
    AdLimit* rule = CurLimit.Get();
    return rule ? rule->CanShowTreasure() : false;
}

// Each round schedules just the next one and reads LoopBannerTime afresh. With 30 the requests
// come at about 0, 30 and 60 seconds. A banner the rule refuses does not end the loop; the next
// round asks again.
void AdMgr::LoopBanner() {
    ShowBanner();
    HasLoopBanner = true;
    Invoke("LoopBanner", LoopBannerTime);
}

void AdMgr::CancelLoopBanner() {
    HasLoopBanner = false;
    engine::Log::Info("CancelLoopBanner");
    CancelInvoke("LoopBanner");
}

void AdMgr::LoopNative() {
    ShowNative(NativeType::Other, false);
    HasLoopNative = true;
    Invoke("LoopNative", LoopNativeTime);
}

// Each round sets HasLoopNative again, so stopping the loop takes the CancelInvoke here, not just
// a cleared flag.
void AdMgr::CancelLoopNative() {
    HasLoopNative = false;
    engine::Log::Info("CancelLoopNative");
    CancelInvoke("LoopNative");
}

void AdMgr::InvokeOnLevelComplete() { RaiseIfHandled(OnLevelComplete); }
void AdMgr::InvokeOnBannerShow() { RaiseIfHandled(OnBannerShow); }
void AdMgr::InvokeOnBannerError() { RaiseIfHandled(OnBannerError); }
void AdMgr::InvokeOnBannerClose() { RaiseIfHandled(OnBannerClose); }
void AdMgr::InvokeOnBannerClick() { RaiseIfHandled(OnBannerClick); }
void AdMgr::InvokeOnNativeShow() { RaiseIfHandled(OnNativeShow); }
void AdMgr::InvokeOnNativeError() { RaiseIfHandled(OnNativeError); }
void AdMgr::InvokeOnNativeClose() { RaiseIfHandled(OnNativeClose); }
void AdMgr::InvokeOnNativeClick() { RaiseIfHandled(OnNativeClick); }
void AdMgr::InvokeOnRewardShow() { RaiseIfHandled(OnRewardShow); }
void AdMgr::InvokeOnRewardError() { RaiseIfHandled(OnRewardError); }
void AdMgr::InvokeOnRewardClose() { RaiseIfHandled(OnRewardClose); }
void AdMgr::InvokeOnRewardClick() { RaiseIfHandled(OnRewardClick); }
void AdMgr::InvokeOnRewardFinish() { RaiseIfHandled(OnRewardFinish); }

} // namespace Varn::AdFrame

ENGINE_REFLECT(Varn::AdFrame::AdMgr) {
    using T = Varn::AdFrame::AdMgr;
    // A value assigned through this field is replaced by the platform of the current parameter set
    // once GetParamData succeeds.
    Field("Platform", &T::m_platform);
    Field("adParamSO", &T::adParamSO);
    Field("selectedDatesSO", &T::selectedDatesSO);
    Method("OnInit", &T::OnInit);
    Method("ShowBanner", &T::ShowBanner);
    Method("ShowInsert", &T::ShowInsert);
    Method("ShowSplash", &T::ShowSplash);
    // The loop methods are registered under the same strings that Invoke and CancelInvoke pass, so
    // a rename has to change both places.
    Method("LoopBanner", &T::LoopBanner);
    Method("CancelLoopBanner", &T::CancelLoopBanner);
    Method("LoopNative", &T::LoopNative);
    Method("CancelLoopNative", &T::CancelLoopNative);
}
