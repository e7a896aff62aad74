/*
 * Sets the button's visibility once in Start and hands its click on to StartScreens.
 */
#include "startup/MoreBtn.h"

#include "startup/StartScreens.h"

#include "ads/AdMgr.h"

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"

using namespace Varn::AdFrame;

void MoreBtn::Start() {
    // Either sign is enough: channel 1 shows the button with another parameter set, and OppoApk
    // shows it on another channel.
    const bool shown = StartScreens::HostChannel() == 1 || AdMgr::Instance()->Platform() == ::Platform::OppoApk;
    GetGameObject()->SetActive(shown);
    if (auto* b = GetComponent<engine::Button>())
        b->onClick += engine::MakeDelegate<&MoreBtn::MoreGameBtnOnClick>(this);
}

void MoreBtn::MoreGameBtnOnClick() { StartScreens::ShowMoreGames(); }

ENGINE_REFLECT(MoreBtn) { Method("MoreGameBtnOnClick", &MoreBtn::MoreGameBtnOnClick); }
