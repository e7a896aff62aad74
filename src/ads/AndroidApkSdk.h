#pragma once
// The adapter of Android application builds (VivoApk, OppoApk, HuaweiApk, XiaomiApk,
// HonorApk): drives the vendor SDK components of the platform bridge, picking the component
// by the host's channel (PlatformMessage.mChannel) at each request. Rewarded videos on
// channels 1, 2, 3 and 5 go to the host; channel 0 (desktop) grants at once, except when a
// host exists but its channel information could not be read (then rewarded videos are
// unavailable); other channels send nothing.
//
// The host answers rewarded-video requests in the order asked, and its replies carry no
// request id: every reply counts for the oldest request still waiting, and only for it; a
// request's success action runs at most once. A request whose caller stopped waiting (its
// window closed) is no longer waiting: it is dropped, so a host that never answered it cannot
// hand the next window's reply to it. Main thread only.
#include "ads/AdSdk.h"

#include "engine/core/Ref.h"

#include <cstdint>
#include <deque>

namespace Varn {
class VendorSDKComponent;
}

namespace Varn::AdFrame {

class AndroidApkSdk : public AdSdk {
    ENGINE_TYPE(AndroidApkSdk, ::Varn::AdFrame::AdSdk)
public:
    // Never set by the game; when set, banner and native requests on the OPPO channel are not sent.
    engine::Ref<engine::GameObject> top;

    // Base initialisation, then sends the whole parameter asset as JSON with event 95.
    void OnInit(std::shared_ptr<AdParamScriptObject> _param) override;
    void Reward(std::function<void()> _rewardSuccess) override;
    // A rewarded video for a caller that may stop waiting: once stillWanted() is false the
    // request is dropped, and the next reply goes to the oldest request still wanted. An empty
    // stillWanted waits until the reply comes.
    void Reward(std::function<void()> _rewardSuccess, std::function<bool()> stillWanted) override;
    void ShowBannerAd() override;
    void ShowNativeAd(NativeType _nativeType) override;
    // Nothing here.
    void CreateVideoAD() override;

    // Whether a rewarded video can be had now: false when the host failed, and on a channel
    // without rewarded videos (Ohayoo 4, HONOR 6, ids outside the table).
    bool RewardAvailable() const override;
    // Rewarded-video requests sent, not answered yet and still wanted by their callers.
    size_t RewardsWaiting() const;

private:
    // The vendor component that carries banners, natives and videos on the current channel
    // (OPPO, Vivo, Huawei, Xiaomi); nullptr on any other channel.
    static VendorSDKComponent* AdVendor();
    // A reply of the host to a rewarded-video request.
    void OnVideoReply(int code);
    // Drops the waiting requests whose callers stopped waiting; how many it dropped.
    size_t DropUnwanted();

    // The success action of the latest request.
    std::function<void()> rewardSuccess;
    struct WaitingReward {
        uint64_t serial;
        std::function<void()> success;
        std::function<bool()> stillWanted; // empty: wanted until answered
        bool Wanted() const { return !stillWanted || stillWanted(); }
    };
    std::deque<WaitingReward> m_waiting;
    uint64_t m_serial = 0;
};

} // namespace Varn::AdFrame
