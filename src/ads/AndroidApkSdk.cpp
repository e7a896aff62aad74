/*
 * Forwards advertising requests to one of four vendor components as an event with a text payload.
 * Banner and native requests run the base method first, because it records the identifier that is
 * then sent. OnInit picks the component by adParam.platform, while later requests pick it by the
 * host's channel. A component that is not there is skipped, so such a request ends after its log
 * lines.
 */
#include "ads/AndroidApkSdk.h"

#include "ads/AdParamScriptObject.h"

#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

ENGINE_REFLECT(Varn::AdFrame::AndroidApkSdk) { Field("top", &Varn::AdFrame::AndroidApkSdk::top); }

namespace Varn::AdFrame {

namespace {

using Varn::GameEntry;
using Varn::PlatformMessage;

// The success action of one rewarded-video request, run on the first reply with code 1 only:
// the vendor component keeps its callback and calls it again for every later reply.
SDKCallback OncePerRequest(std::function<void()> action) {
    // Shared, so that all copies of the callback see one flag; a bool captured by value would let
    // each copy grant once. Each call makes a new flag, so the next request can grant again.
    auto granted = std::make_shared<bool>(false);
    return [action = std::move(action), granted](int code) {
        // Replies 0, 1, 1 are ignored, granted and ignored: a code other than 1 leaves the flag
        // clear for a later 1.
        if (code != 1 || *granted) return;
        *granted = true;
        // Runs after the flag is set, so a reply that arrives during the action cannot run it
        // again.
        if (action) action();
    };
}

} // namespace

void AndroidApkSdk::CreateVideoAD() {}

void AndroidApkSdk::OnInit(std::shared_ptr<AdParamScriptObject> _param) {
    // Must come first: it fills adParam, whose platform the switch below reads.
    AdSdk::OnInit(_param);
    engine::Log::Info("Android Sdk OnInit");
    // The base has only logged the null asset and returned, so the check is repeated before _param
    // is used. An asset without a current set does pass: adParam keeps its earlier platform and
    // the JSON is still sent.
    if (!_param) return;
    const std::string json = _param->ToJson().dump();
    switch (adParam.platform) {
        case ::Platform::OppoApk:
            if (auto* c = GameEntry::OPPOSDK()) c->OPPOCommon(OPPOSDKComponent::EVENT_OnInit, json);
            break;
        case ::Platform::VivoApk:
            if (auto* c = GameEntry::VIVOSDK()) c->VIVOCommon(VIVOSDKComponent::EVENT_OnInit, json);
            break;
        case ::Platform::HuaweiApk:
            if (auto* c = GameEntry::HUAWEISDK()) c->HUAWEICommon(HUAWEISDKComponent::EVENT_OnInit, json);
            break;
        case ::Platform::XiaomiApk:
            if (auto* c = GameEntry::XiaoMiSDK()) c->XiaoMiCommon(XiaoMiSDKComponent::EVENT_OnInit, json);
            break;
        // Platforms without their own case, such as HonorApk, are initialised through the VIVO
        // component.
        default:
            engine::Log::Info("mChannel" + std::to_string(PlatformMessage::mChannel));
            if (auto* c = GameEntry::VIVOSDK()) c->VIVOCommon(VIVOSDKComponent::EVENT_OnInit, json);
            break;
    }
}

void AndroidApkSdk::ShowBannerAd() {
    AdSdk::ShowBannerAd();
    engine::Log::Info("VESPER_ANDROID banner");
    constexpr int event = VendorSDKComponent::EVENT_ADBANNER;
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_OPPO:
            // Only the OPPO branches look at top; the other channels send whether or not it is
            // set.
            if (auto* c = GameEntry::OPPOSDK(); c && !top.Get()) c->OPPOCommon(event, curBannerId);
            break;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* c = GameEntry::VIVOSDK()) c->VIVOCommon(event, curBannerId);
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* c = GameEntry::HUAWEISDK()) c->HUAWEICommon(event, curBannerId);
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* c = GameEntry::XiaoMiSDK()) c->XiaoMiCommon(event, curBannerId);
            break;
        // Other channels, the desktop one included, send nothing, though curBannerId has already
        // been recorded.
        default:
            break;
    }
}

void AndroidApkSdk::ShowNativeAd(NativeType _nativeType) {
    AdSdk::ShowNativeAd(_nativeType);
    engine::Log::Info("VESPER_ANDROID 原生");
    constexpr int event = VendorSDKComponent::EVENT_ADINSERT;
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_OPPO:
            if (auto* c = GameEntry::OPPOSDK(); c && !top.Get()) c->OPPOCommon(event, curNativeId);
            break;
        case PlatformMessage::PLATFORM_VIVO:
            // VIVO takes native requests as EVENT_ADMODELVIEW; the other three channels use
            // EVENT_ADINSERT with the native identifier.
            if (auto* c = GameEntry::VIVOSDK()) c->VIVOCommon(VIVOSDKComponent::EVENT_ADMODELVIEW, curNativeId);
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* c = GameEntry::HUAWEISDK()) c->HUAWEICommon(event, curNativeId);
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* c = GameEntry::XiaoMiSDK()) c->XiaoMiCommon(event, curNativeId);
            break;
        default:
            break;
    }
}

void AndroidApkSdk::Reward(std::function<void()> _rewardSuccess) {
    // The base Reward is not called here, so its log line with RewardVideoID does not appear.
    rewardSuccess = std::move(_rewardSuccess);
    CreateVideoAD();
    engine::Log::Info("观看视频");
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_EDITOR:
            // Needs no OncePerRequest, since there is no host reply that could come twice.
            if (rewardSuccess) rewardSuccess();
            break;
        case PlatformMessage::PLATFORM_OPPO:
            // The wrapper gets a copy, so a second Reward() that replaces the member does not
            // change what a reply to the first one runs. Without a component the action is not
            // run.
            if (auto* c = GameEntry::OPPOSDK()) c->OPPOADVideoPlay(RewardVideoID, OncePerRequest(rewardSuccess));
            break;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* c = GameEntry::VIVOSDK()) c->VIVOADVideoPlay(RewardVideoID, OncePerRequest(rewardSuccess));
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* c = GameEntry::HUAWEISDK()) c->HUAWEIADVideoPlay(RewardVideoID, OncePerRequest(rewardSuccess));
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* c = GameEntry::XiaoMiSDK()) c->XiaoMiADVideoPlay(RewardVideoID, OncePerRequest(rewardSuccess));
            break;
        default:
            break;
    }
}

} // namespace Varn::AdFrame
