#pragma once
// The desktop adapter (HuaweiRpkTest and unknown platforms): logs every request and grants
// rewarded videos at once, without any video.
#include "ads/AdSdk.h"

class EditorSdk : public Varn::AdFrame::AdSdk {
    ENGINE_TYPE(EditorSdk, ::Varn::AdFrame::AdSdk)
public:
    void OnInit(std::shared_ptr<Varn::AdFrame::AdParamScriptObject> _param) override;
    void ShowBannerAd() override;
    void ShowNativeAd(Varn::AdFrame::NativeType _nativeType) override;
    // Logs the request, then runs the success action at once when there is one.
    using AdSdk::Reward;
    void Reward(std::function<void()> _rewardSuccess) override;
};
