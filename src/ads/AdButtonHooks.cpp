/*
 * Connects UI widgets to the advertising facade. In Start each component looks up the Button or
 * Toggle on its own object and adds its handler to that widget's event; a later click or switch-on
 * goes to the AdMgr singleton or opens TreasureWnd. The reward and treasure buttons ask
 * CanShowTreasure once, in Start, so a later change of that answer does not bind or unbind them.
 */
#include "ads/AdButtonHooks.h"

#include "ads/AdMgr.h"
#include "ads/TreasureWnd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

using Varn::AdFrame::AdMgr;

bool LoopBannerBtn::hasLoop = false;

void LoopBannerBtn::Start() {
    if (engine::Button* button = GetComponent<engine::Button>())
        button->onClick += engine::MakeDelegate<&LoopBannerBtn::OnClick>(this);
}

void LoopBannerBtn::OnClick() {
    AdMgr* mgr = AdMgr::Instance();
    if (mgr->Platform() == ::Platform::HuaweiRpkTest) {
        mgr->ShowBanner();
    } else if (hasLoop) {
        engine::Log::Info("已经启动Loop Banner了");
    } else {
        mgr->LoopBanner();
        // Set here and not by the facade, so a loop started by other means goes unnoticed. Being
        // static, it makes a click on a second LoopBannerBtn just log that the loop is running.
        hasLoop = true;
    }
}

void BannerAdBtn::Start() {
    currentBtn = GetComponent<engine::Button>();
    if (engine::Button* button = currentBtn.Get()) button->onClick += engine::MakeDelegate<&BannerAdBtn::OnClick>(this);
}

void BannerAdBtn::OnClick() { AdMgr::Instance()->ShowBanner(); }

void NativeAdBtn::Start() {
    currentBtn = GetComponent<engine::Button>();
    if (engine::Button* button = currentBtn.Get()) button->onClick += engine::MakeDelegate<&NativeAdBtn::OnClick>(this);
}

void NativeAdBtn::OnClick() { AdMgr::Instance()->ShowNative(nativeType, false); }

void NativeAdToggle::Start() {
    btn = GetComponent<engine::Toggle>();
    if (engine::Toggle* toggle = btn.Get())
        toggle->onValueChanged += engine::MakeDelegate<&NativeAdToggle::OnValueChanged>(this);
}

void NativeAdToggle::OnValueChanged(bool on) {
    // Switching off does nothing here: an advertisement already requested is not withdrawn.
    if (on) AdMgr::Instance()->ShowNative(nativeType, false);
}

void RewardAdBtn::Start() {
    btn = GetComponent<engine::Button>();
    engine::Button* button = btn.Get();
    if (button && AdMgr::Instance()->CanShowTreasure())
        button->onClick += engine::MakeDelegate<&RewardAdBtn::OnClick>(this);
}

void RewardAdBtn::OnClick() { AdMgr::Instance()->ShowReward(nullptr); }

void TreasureBtn::Start() {
    btn = GetComponent<engine::Button>();
    engine::Button* button = btn.Get();
    if (button && AdMgr::Instance()->CanShowTreasure())
        button->onClick += engine::MakeDelegate<&TreasureBtn::OnClick>(this);
}

void TreasureBtn::OnClick() { TreasureWnd::Open(); }

ENGINE_REFLECT(LoopBannerBtn) {}
ENGINE_REFLECT(BannerAdBtn) { Field("currentBtn", &BannerAdBtn::currentBtn); }
ENGINE_REFLECT(NativeAdBtn) {
    Field("currentBtn", &NativeAdBtn::currentBtn);
    Field("nativeType", &NativeAdBtn::nativeType);
}
ENGINE_REFLECT(NativeAdToggle) {
    Field("btn", &NativeAdToggle::btn);
    Field("nativeType", &NativeAdToggle::nativeType);
}
ENGINE_REFLECT(RewardAdBtn) { Field("btn", &RewardAdBtn::btn); }
ENGINE_REFLECT(TreasureBtn) {
    Field("btn", &TreasureBtn::btn);
    // The handler is registered by name too, unlike those of the other components here, so
    // changing this string breaks lookups that use it.
    Method("OnClick", &TreasureBtn::OnClick);
}
