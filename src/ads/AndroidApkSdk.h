#pragma once
// The adapter of Android application builds (VivoApk, OppoApk, HuaweiApk, XiaomiApk,
// HonorApk): drives the vendor SDK components of the platform bridge, picking the component
// by the host's channel (PlatformMessage.mChannel) at each request. Rewarded videos on
// channels 1, 2, 3 and 5 go to the host; channel 0 (desktop) grants at once; other channels
// send nothing. A request's success action runs at most once, however many replies with code
// 1 the host sends for it. Main thread only.
#include "ads/AdSdk.h"

#include "engine/core/Ref.h"

namespace Varn::AdFrame {

class AndroidApkSdk : public AdSdk {
    ENGINE_TYPE(AndroidApkSdk, ::Varn::AdFrame::AdSdk)
public:
    // Never set by the game; when set, banner and native requests on the OPPO channel are not sent.
    engine::Ref<engine::GameObject> top;

    // Base initialisation, then sends the whole parameter asset as JSON with event 95.
    void OnInit(std::shared_ptr<AdParamScriptObject> _param) override;
    void Reward(std::function<void()> _rewardSuccess) override;
    void ShowBannerAd() override;
    void ShowNativeAd(NativeType _nativeType) override;
    // Nothing here.
    void CreateVideoAD() override;

private:
    // The success action of the latest request (the vendor callback binds its own copy).
    std::function<void()> rewardSuccess;
};

} // namespace Varn::AdFrame
