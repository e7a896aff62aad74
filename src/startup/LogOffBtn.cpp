/*
 * Decides the button's visibility once in Start, then turns a click into a confirmation dialog
 * whose confirm action does the deleting.
 */
#include "startup/LogOffBtn.h"

#include "startup/QuitGame.h"
#include "startup/StartScreens.h"

#include "ads/AdMgr.h"
#include "ui/hud/HUDMgr.h"

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"

using namespace Varn::AdFrame;

void LogOffBtn::Start() {
    const ::Platform platform = AdMgr::Instance()->Platform();
    const bool shown =
        StartScreens::HostChannel() == 3 || platform == ::Platform::HuaweiApk || platform == ::Platform::HuaweiRpk;
    GetGameObject()->SetActive(shown);
    // The handler is attached even when the object has just been hidden.
    if (auto* b = GetComponent<engine::Button>()) b->onClick += engine::MakeDelegate<&LogOffBtn::BtnOnClick>(this);
}

void LogOffBtn::BtnOnClick() {
    HUDMessage message;
    message.Title = "是否注销";
    message.Content = "注销后将退出游戏并清除游戏内的所有数据\n是否注销?";
    message.BtnShow = true;
    message.ConfirmText = "注销";
    // Captures nothing, so it does not depend on this button still existing when the player
    // confirms. Erasing precedes Quit so that it is done before the game starts to close.
    message.ConfirmAction = [] {
        StartScreens::EraseAllGameData();
        QuitGame::Quit();
    };
    HUDMgr::ShowHUD(message);
}

ENGINE_REFLECT(LogOffBtn) { Method("BtnOnClick", &LogOffBtn::BtnOnClick); }
