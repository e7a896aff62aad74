#include "ads/AndroidApkSdk.h"

#include "ads/AdMgr.h"
#include "ads/AdParamScriptObject.h"

#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

#include <algorithm>

ENGINE_REFLECT(Varn::AdFrame::AndroidApkSdk) { Field("top", &Varn::AdFrame::AndroidApkSdk::top); }

namespace Varn::AdFrame {

namespace {

using Varn::GameEntry;
using Varn::PlatformMessage;
using Varn::VendorSDKComponent;

// The parameter message's event id; the same on every vendor that takes it.
constexpr int kEventOnInit = HUAWEISDKComponent::EVENT_OnInit;

// The vendor a parameter set's platform sends its parameters to.
int32_t VendorOfPlatform(::Platform platform) {
    switch (platform) {
        case ::Platform::OppoApk:
            return PlatformMessage::PLATFORM_OPPO;
        case ::Platform::VivoApk:
            return PlatformMessage::PLATFORM_VIVO;
        case ::Platform::HuaweiApk:
            return PlatformMessage::PLATFORM_HUAWEI;
        case ::Platform::XiaomiApk:
            return PlatformMessage::PLATFORM_XiaoMi;
        default:
            engine::Log::Info("mChannel" + std::to_string(PlatformMessage::mChannel));
            return PlatformMessage::PLATFORM_VIVO;
    }
}

bool ChannelHasAds(int32_t channel) {
    return channel == PlatformMessage::PLATFORM_OPPO || channel == PlatformMessage::PLATFORM_VIVO ||
           channel == PlatformMessage::PLATFORM_HUAWEI || channel == PlatformMessage::PLATFORM_XiaoMi;
}

} // namespace

void AndroidApkSdk::CreateVideoAD() {}

VendorSDKComponent* AndroidApkSdk::AdVendor() {
    return ChannelHasAds(PlatformMessage::mChannel) ? GameEntry::Vendor(PlatformMessage::mChannel) : nullptr;
}

bool AndroidApkSdk::RewardAvailable() const {
    if (PlatformMessage::hostFailed) return false;
    return PlatformMessage::mChannel == PlatformMessage::PLATFORM_EDITOR || ChannelHasAds(PlatformMessage::mChannel);
}

void AndroidApkSdk::OnInit(std::shared_ptr<AdParamScriptObject> _param) {
    AdSdk::OnInit(_param);
    engine::Log::Info("Android Sdk OnInit");
    if (!_param) return;
    const std::string json = _param->ToJson().dump();
    if (VendorSDKComponent* vendor = GameEntry::Vendor(VendorOfPlatform(adParam.platform)))
        vendor->Common(kEventOnInit, json);
}

void AndroidApkSdk::ShowBannerAd() {
    AdSdk::ShowBannerAd();
    engine::Log::Info("VESPER_ANDROID banner");
    if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_OPPO && top.Get()) return;
    if (VendorSDKComponent* vendor = AdVendor()) vendor->Common(VendorSDKComponent::EVENT_ADBANNER, curBannerId);
}

void AndroidApkSdk::ShowNativeAd(NativeType _nativeType) {
    AdSdk::ShowNativeAd(_nativeType);
    engine::Log::Info("VESPER_ANDROID 原生");
    if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_OPPO && top.Get()) return;
    // Vivo shows natives with an event of its own.
    const int event = PlatformMessage::mChannel == PlatformMessage::PLATFORM_VIVO ? VIVOSDKComponent::EVENT_ADMODELVIEW
                                                                                  : VendorSDKComponent::EVENT_ADINSERT;
    // Counted as shown only when it goes to the host: on the desktop channel, a channel without
    // ads or a host that failed or is gone nothing leaves, so there is nothing to count.
    VendorSDKComponent* vendor = AdVendor();
    if (vendor && vendor->Common(event, curNativeId)) AdMgr::InvokeOnNativeShow();
}

size_t AndroidApkSdk::RewardsWaiting() const {
    return static_cast<size_t>(
        std::count_if(m_waiting.begin(), m_waiting.end(), [](const WaitingReward& w) { return w.Wanted(); }));
}

size_t AndroidApkSdk::DropUnwanted() {
    const size_t dropped = std::erase_if(m_waiting, [](const WaitingReward& w) { return !w.Wanted(); });
    if (dropped > 0)
        engine::Log::Info("rewarded video: " + std::to_string(dropped) +
                          " request(s) dropped, their window closed before the host answered");
    return dropped;
}

void AndroidApkSdk::Reward(std::function<void()> _rewardSuccess) { Reward(std::move(_rewardSuccess), {}); }

void AndroidApkSdk::Reward(std::function<void()> _rewardSuccess, std::function<bool()> stillWanted) {
    rewardSuccess = std::move(_rewardSuccess);
    CreateVideoAD();
    engine::Log::Info("观看视频");
    if (PlatformMessage::hostFailed) {
        // A host that could not say which store this is must not be taken for the desktop.
        engine::Log::Warning("rewarded video unavailable: the host's channel information could not be read");
        return;
    }
    if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_EDITOR) {
        if (rewardSuccess) rewardSuccess();
        return;
    }
    VendorSDKComponent* vendor = AdVendor();
    if (!vendor) return;
    // Closed windows' requests leave the line here too, so a host that never answers them
    // cannot make it grow.
    DropUnwanted();
    const uint64_t serial = ++m_serial;
    m_waiting.push_back({serial, rewardSuccess, std::move(stillWanted)});
    engine::Ref<AndroidApkSdk> self(this);
    const bool sent = vendor->ADVideoPlay(RewardVideoID, [self](int code) {
        if (AndroidApkSdk* sdk = self.Get()) sdk->OnVideoReply(code);
    });
    if (!sent) {
        // No answer will come for a request that never left.
        std::erase_if(m_waiting, [serial](const WaitingReward& w) { return w.serial == serial; });
    }
}

void AndroidApkSdk::OnVideoReply(int code) {
    // A window may have closed since the last request; its request answers no reply.
    const size_t dropped = DropUnwanted();
    if (m_waiting.empty()) {
        if (dropped > 0)
            engine::Log::Info("rewarded video: the reply (code " + std::to_string(code) +
                              ") came after its window closed; nothing granted");
        else
            engine::Log::Warning("rewarded video: a reply (code " + std::to_string(code) +
                                 ") with no request waiting; nothing granted");
        return;
    }
    WaitingReward answered = std::move(m_waiting.front());
    m_waiting.pop_front();
    if (code == 1 && answered.success) answered.success();
}

} // namespace Varn::AdFrame
