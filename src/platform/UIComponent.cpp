/*
 * Runs a store build's start-up as a chain of replies: OnShow requests the advertising set-up, its
 * reply requests the game centre, and on Huawei that reply requests the login. A step goes on only
 * when the result code is 1. The channel in PlatformMessage picks the vendor component, so it must
 * be read before OnShow. Login results come from the chain's own callback or from AdMgr's events,
 * and both kinds of success schedule LoadSceneAsync, which declines if a scene was already
 * entered.
 */
#include "platform/UIComponent.h"

#include "platform/Consent.h"
#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

#include "ads/AdMgr.h"
#include "ads/AdSdk.h"
#include "foundation/ScenarioMgr.h"
#include "ui/hud/Toast.h"

#include "engine/core/Application.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"

ENGINE_REFLECT(Varn::UIComponent) {
    using T = Varn::UIComponent;
    Field("mysdk", &T::mysdk);
    Field("page_hwlogin", &T::page_hwlogin);
    Field("btn_Login", &T::btn_Login);
    Field("btn_Exit", &T::btn_Exit);
    Method("OnShow", &T::OnShow);
    Method("LoadSceneAsync", &T::LoadSceneAsync);
}

namespace Varn {

using AdFrame::AdMgr;

// Wraps a member function, chosen at compile time, in a callback that a vendor component can keep.
// It captures a reference instead of this, so a reply that arrives after the component is gone is
// dropped.
template <auto Fn>
std::function<void(int)> UIComponent::Bound() {
    engine::Ref<UIComponent> self(this);
    return [self](int code) {
        if (UIComponent* ui = self.Get()) (ui->*Fn)(code);
    };
}

// OnDisable has to remove this same pair, or AdMgr's class-level events would keep calling the
// component while it is disabled.
void UIComponent::OnEnable() {
    AdMgr::OnLoginSuccess += engine::MakeDelegate<&UIComponent::OnLoginSuccess>(this);
    AdMgr::OnLoginFail += engine::MakeDelegate<&UIComponent::OnLoginFail>(this);
}

void UIComponent::OnDisable() {
    AdMgr::OnLoginSuccess -= engine::MakeDelegate<&UIComponent::OnLoginSuccess>(this);
    AdMgr::OnLoginFail -= engine::MakeDelegate<&UIComponent::OnLoginFail>(this);
}

void UIComponent::Start() {
    if (engine::GameObject* page = page_hwlogin.Get()) page->SetActive(false);
}

void UIComponent::OnShow() {
    engine::Settings::SetInt("IsAgree", 1);
    // A development server stops here: the agreement above is already recorded, but no button
    // handler is attached and no vendor request is sent.
    if (PlatformMessage::mServertype == PlatformMessage::SERVER_DEV) return;
    if (engine::Button* b = btn_Login.Get()) b->onClick += engine::MakeDelegate<&UIComponent::OnClickBtnLogin>(this);
    if (engine::Button* b = btn_Exit.Get()) b->onClick += engine::MakeDelegate<&UIComponent::OnClickBtnExit>(this);
    auto cb = Bound<&UIComponent::PlatformADinitCallBack>();
    // Channel 3, for example, sends 301 and its reply enters PlatformADinitCallBack. A channel
    // without a case sends nothing, so the chain ends here with the button handlers attached.
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_OPPO:
            if (auto* c = GameEntry::OPPOSDK()) c->OPPOADInit(std::nullopt, cb);
            break;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* c = GameEntry::VIVOSDK()) c->VIVOADInit(std::nullopt, cb);
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* c = GameEntry::HUAWEISDK()) c->HUAWEIADInit(std::nullopt, cb);
            break;
        case PlatformMessage::PLATFORM_Ohayoo:
            if (auto* c = GameEntry::OhayooSDK()) c->OhayooADInit(std::nullopt, cb);
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* c = GameEntry::XiaoMiSDK()) c->XiaoMiADInit(std::nullopt, cb);
            break;
        default:
            break;
    }
}

void UIComponent::PlatformADinitCallBack(int code) {
    engine::Log::Info("安卓传来信息 广告 : " + std::to_string(code));
    // Any other code ends the chain with just the log line, unlike the game centre step, which
    // also shows a toast.
    if (code != 1) return;
    auto cb = Bound<&UIComponent::PlatformGameCenterinitCallBack>();
    // OPPO and VIVO send EVENT_ADKAIPING before the game centre request, while Huawei holds it
    // back until the login succeeds. On channel 1 the order is 100 + EVENT_ADKAIPING, then 102.
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_OPPO:
            if (auto* c = GameEntry::OPPOSDK()) {
                c->OPPOCommon(VendorSDKComponent::EVENT_ADKAIPING, "");
                c->OPPOGameCenterInit(std::nullopt, cb);
            }
            break;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* c = GameEntry::VIVOSDK()) {
                c->VIVOCommon(VendorSDKComponent::EVENT_ADKAIPING, "");
                c->VIVOGameCenterInit(std::nullopt, cb);
            }
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* c = GameEntry::HUAWEISDK()) c->HUAWEIGameCenterInit(std::nullopt, cb);
            break;
        case PlatformMessage::PLATFORM_Ohayoo:
            if (auto* c = GameEntry::OhayooSDK()) c->OhayooGameCenterInit(std::nullopt, cb);
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* c = GameEntry::XiaoMiSDK()) c->XiaoMiGameCenterInit(std::nullopt, cb);
            break;
        default:
            break;
    }
}

void UIComponent::PlatformGameCenterinitCallBack(int code) {
    engine::Log::Info("安卓传来信息 游戏中心 : " + std::to_string(code));
    if (code != 1) {
        Toast::ShowToast("游戏中心初始化失败", ToastLength::LENGTH_LONG);
        return;
    }
    // Only Huawei has a login step; on the other channels a result of 1 ends the chain without
    // loading a scene.
    if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_HUAWEI)
        if (auto* c = GameEntry::HUAWEISDK())
            c->HUAWEILogin(std::nullopt, Bound<&UIComponent::PlatformHWloginCallBack>());
}

// Serves both the automatic login and the login button, so it can run more than once. A failure
// shows the login page, which a later success has to hide again.
void UIComponent::PlatformHWloginCallBack(int code) {
    if (code != 1) {
        if (engine::GameObject* page = page_hwlogin.Get()) page->SetActive(true);
        return;
    }
    if (auto* c = GameEntry::HUAWEISDK()) c->HUAWEICommon(VendorSDKComponent::EVENT_ADKAIPING, "");
    if (engine::GameObject* page = page_hwlogin.Get()) page->SetActive(false);
    Toast::ShowToast("登陆成功", ToastLength::LENGTH_LONG);
    // The method is named by text, so renaming it means changing this string and the registered
    // name as well.
    Invoke("LoadSceneAsync", 3.0f);
}

void UIComponent::OnClickBtnLogin() {
    AdMgr* ads = AdMgr::Instance();
    // The choice follows AdMgr's platform, not mChannel. Without an AdMgr instance the click falls
    // through to the current SDK, if there is one.
    if (ads && ads->Platform() == ::Platform::HuaweiApk) {
        if (auto* c = GameEntry::HUAWEISDK())
            c->HUAWEILogin(std::nullopt, Bound<&UIComponent::PlatformHWloginCallBack>());
        return;
    }
    if (AdFrame::AdSdk* sdk = AdMgr::CurSdk.Get()) sdk->Login();
}

void UIComponent::OnClickBtnExit() { engine::Application::Quit(0); }

void UIComponent::OnLoginSuccess() {
    ToastObj obj;
    obj.text = "登录成功";
    obj.pos = ToastPos::BOTTOM;
    obj.length = ToastLength::LENGTH_SHORT;
    Toast::MakeToast(obj);
    // If the three-second call from the Huawei chain is also pending, the earlier of the two
    // enters the menu and the later one is turned away in LoadSceneAsync.
    Invoke("LoadSceneAsync", 1.0f);
}

void UIComponent::OnLoginFail() {
    if (engine::GameObject* page = page_hwlogin.Get()) page->SetActive(true);
}

void UIComponent::LoadSceneAsync() {
    // Tested here as well because the AdMgr events are subscribed in OnEnable, so a login success
    // can lead here without OnShow having run.
    if (!Consent::Given()) {
        engine::Log::Warning("UIComponent: no privacy consent stored; the menu scene is not loaded");
        return;
    }
    ScenarioMgr* mgr = ScenarioMgr::Instance();
    if (!mgr) return;
    // The menu is entered by whichever comes first; a slow host's chain that ends after the
    // start screen has gone on (the player may be in a level by now) loads nothing.
    if (mgr->Loads() > 0 || mgr->Switching()) {
        engine::Log::Info("UIComponent: the menu was entered already; the end of the login chain loads nothing");
        return;
    }
    // Through the scenario manager, so the menu opens its window group as after every other
    // scene change.
    engine::Log::Info("UIComponent: loading the menu scene");
    mgr->SwitchTo(static_cast<int>(ScenarioEnum::Menu));
}

} // namespace Varn
