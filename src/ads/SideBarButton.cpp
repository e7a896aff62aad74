/*
 * A flag in the stored settings remembers the offer between sessions: Start reads it to decide
 * whether the button stays, and showReward sets it. The guide window writes its flag under its own
 * key field, so both fields must hold the same text for a confirmation there to end the offer
 * here.
 */
#include "ads/SideBarButton.h"

#include "ads/AdMgr.h"
#include "ads/TTSliderWnd.h"
#include "ui/hud/HUDMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"

void SideBarButton::Start() {
    if (!engine::Settings::HasKey(siderBarString)) engine::Settings::SetInt(siderBarString, 0);
    // The flag is tested first, so once the offer is taken the facade is not asked for its
    // platform.
    if (engine::Settings::GetInt(siderBarString, 0) < 1 &&
        Varn::AdFrame::AdMgr::Instance()->Platform() == ::Platform::TT) {
        if (engine::Button* button = GetComponent<engine::Button>()) {
            button->onClick += engine::MakeDelegate<&SideBarButton::showSiderBar>(this);
        }
        // Returns before the deactivation below, so the object stays visible even without a Button
        // component.
        return;
    }
    GetGameObject()->SetActive(false);
}

void SideBarButton::showSiderBar() {
    if (TTSliderWnd* wnd = TTSliderWnd::Instance()) wnd->Show();
}

void SideBarButton::showReward() {
    if (engine::Settings::GetInt(siderBarString, 0) > 0) return;
    // Stored before the dialog is shown, so a repeated call returns at the check above.
    engine::Settings::SetInt(siderBarString, 1);
    GetGameObject()->SetActive(false);
    HUDMessage message;
    message.Title = "复访问奖励";
    message.Content = "成功通过侧边复访问游戏,成功获取一点体力!";
    message.BtnShow = true;
    message.CloseBtnEnable = true;
    message.CloseEnable = true;
    message.CancelText = "好的";
    message.ConfirmText = "确定";
    message.ConfirmAction = [] {};
    message.CancelAction = [] {};
    HUDMgr::ShowHUD(message);
}

void SideBarButton::CheckScene() {}

ENGINE_REFLECT(SideBarButton) {
    Field("siderBarString", &SideBarButton::siderBarString);
    Method("showSiderBar", &SideBarButton::showSiderBar);
    Method("showReward", &SideBarButton::showReward);
    Method("CheckScene", &SideBarButton::CheckScene);
}
