/*
 * Copies the ad parameters into the adapter, then answers ad requests by choosing an identifier
 * from that copy and logging it. OnInit has to come first, since the copied identifiers start out
 * empty. AndroidApkSdk calls the banner and native versions before its own work, then sends the
 * curBannerId or curNativeId they leave behind.
 */
#include "ads/AdSdk.h"

#include "ads/AdParamScriptObject.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace Varn::AdFrame {

void AdSdk::OnInit(std::shared_ptr<AdParamScriptObject> _param) {
    const AdParam* current = _param ? _param->GetAdParam() : nullptr;
    // A missing asset and a missing current set end the same way: earlier values stay and
    // CreateVideoAD() is not reached.
    if (!current) {
        engine::Log::Error(std::string(Const::AdFrameName) + " 广告适配器没有拿到当前广告参数");
        return;
    }
    adParam = *current;
    appID = adParam.appID;
    BannerID = adParam.BannerId;
    OtherNativeID = adParam.OtherNativeId;
    PauseNativeID = adParam.PauseNativeId;
    ResultNativeID = adParam.ResultNativeId;
    RewardVideoID = adParam.RewardVideoId;
    InsertId = adParam.InsertId;
    // Virtual and last, so an override already sees the copied identifiers.
    CreateVideoAD();
}

void AdSdk::Login() {}

void AdSdk::CreateVideoAD() {}

void AdSdk::ShowSplashAd() { engine::Log::Info("请求调用开屏广告 - 当前SplashID===" + adParam.SplashId); }

void AdSdk::Reward(std::function<void()> _rewardSuccess) {
    engine::Log::Info("请求调用激励视频 - 当前RewardVideoID===" + RewardVideoID);
}

// Drops the second argument; the virtual call lands in an adapter's one-argument override, as with
// EditorSdk.
void AdSdk::Reward(std::function<void()> _rewardSuccess, std::function<bool()>) { Reward(std::move(_rewardSuccess)); }

void AdSdk::ShowBannerAd() {
    curBannerId = BannerID;
    engine::Log::Info("请求调用Banner - 当前BannerID===" + curBannerId);
}

void AdSdk::ShowNativeAd(NativeType _nativeType) {
    // Any kind other than Result or Pause falls back to OtherNativeID.
    curNativeId = _nativeType == NativeType::Result  ? ResultNativeID
                  : _nativeType == NativeType::Pause ? PauseNativeID
                                                     : OtherNativeID;
    engine::Log::Info("请求调用" + ToName(_nativeType) + "原生 - 当前NativeID===" + curNativeId);
}

void AdSdk::ShowInsertAd() {
    curInsertId = InsertId;
    engine::Log::Info("请求调用插屏 - 当前InsertId===" + curInsertId);
}

} // namespace Varn::AdFrame

ENGINE_REFLECT(Varn::AdFrame::AdSdk) {
    using T = Varn::AdFrame::AdSdk;
    Field("adParam", &T::adParam);
    Field("appID", &T::appID);
    Field("BannerID", &T::BannerID);
    Field("OtherNativeID", &T::OtherNativeID);
    Field("PauseNativeID", &T::PauseNativeID);
    Field("ResultNativeID", &T::ResultNativeID);
    Field("RewardVideoID", &T::RewardVideoID);
    Field("InsertId", &T::InsertId);
    Field("curNativeId", &T::curNativeId);
    Field("curInsertId", &T::curInsertId);
    Field("curBannerId", &T::curBannerId);
}
