/*
 * Turns a click into an offer dialog and, if the player accepts, into a rewarded video that ends
 * in rewardEvent. Start hooks OnClick to the button, and OnClick hands HUDMgr a message whose two
 * actions carry the later steps.
 */
#include "ui/hud/HUDShowBtn.h"

#include "ads/AdMgr.h"
#include "ui/hud/HUDMgr.h"
#include "ui/hud/HUDWnd.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

void HUDShowBtn::Start() {
    btn = GetComponent<engine::Button>();
    if (engine::Button* button = btn.Get()) button->onClick += engine::MakeDelegate<&HUDShowBtn::OnClick>(this);
}

void HUDShowBtn::OnClick() {
    HUDMessage message("提示", "要观看视频解锁角色吗");
    message.BtnShow = true;
    // The close button is shown but cannot be clicked, while CloseEnable still lets confirm and
    // cancel close the dialog.
    message.CloseBtnEnable = false;
    message.CloseEnable = true;
    message.ConfirmText = "观看";
    message.CancelText = "取消";
    message.Scale = Scale::Middle;
    // The dialog outlives the button; its actions hold only a handle to it.
    const engine::Ref<HUDShowBtn> self(this);
    message.ConfirmAction = [self] {
        // The inner callback runs later still, so it resolves the handle again and raises nothing
        // if the button has gone.
        Varn::AdFrame::AdMgr::Instance()->ShowReward([self] {
            if (HUDShowBtn* button = self.Get()) button->rewardEvent.Invoke();
        });
    };
    message.CancelAction = [self] {
        if (HUDShowBtn* button = self.Get()) {
            if (HUDWnd* wnd = button->hudwnd.Get()) wnd->CloseWnd();
        }
        engine::Log::Info("取消观看视频");
    };
    hudwnd = HUDMgr::ShowHUD(message);
}

ENGINE_REFLECT(HUDShowBtn) {
    Field("rewardEvent", &HUDShowBtn::rewardEvent);
    Field("btn", &HUDShowBtn::btn);
    Field("hudwnd", &HUDShowBtn::hudwnd);
}
