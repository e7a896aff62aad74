/*
 * Hands requests to the base adapter; a rewarded video's action runs before Reward returns, so
 * callers must have their state ready beforehand.
 */
#include "ads/EditorSdk.h"

#include "engine/core/Reflect.h"

void EditorSdk::OnInit(std::shared_ptr<Varn::AdFrame::AdParamScriptObject> _param) { AdSdk::OnInit(std::move(_param)); }

void EditorSdk::ShowBannerAd() { AdSdk::ShowBannerAd(); }

void EditorSdk::ShowNativeAd(Varn::AdFrame::NativeType _nativeType) { AdSdk::ShowNativeAd(_nativeType); }

void EditorSdk::Reward(std::function<void()> _rewardSuccess) {
    AdSdk::Reward(_rewardSuccess);
    // Calling an empty std::function would throw, hence the test.
    if (_rewardSuccess) _rewardSuccess();
}

ENGINE_REFLECT(EditorSdk) {}
