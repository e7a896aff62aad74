/*
 * Awake looks up the button and toggle and subscribes to the one that whenShow names, while the
 * enable and disable callbacks test whenShow when they run. These paths meet in ShowAd, which
 * picks the facade call from adType.
 */
#include "ads/ShowAdHelper.h"

#include "ads/AdMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace Varn::AdFrame {

void ShowAdHelper::Awake() {
    adButton = GetComponent<engine::Button>();
    adToggle = GetComponent<engine::Toggle>();
    // The choice is made once: setting whenShow to OnButtonClick after Awake does not connect the
    // button.
    if (engine::Button* button = adButton.Get(); button && whenShow == WhenShow::OnButtonClick) {
        button->onClick += engine::MakeDelegate<&ShowAdHelper::OnButtonClicked>(this);
    }
    if (engine::Toggle* toggle = adToggle.Get(); toggle && whenShow == WhenShow::OnToggleChangeOn) {
        toggle->onValueChanged += engine::MakeDelegate<&ShowAdHelper::OnToggleChanged>(this);
    }
}

void ShowAdHelper::OnEnable() {
    if (whenShow == WhenShow::OnEnable) ShowAd();
}

void ShowAdHelper::OnDisable() {
    if (whenShow == WhenShow::OnDisable) ShowAd();
}

void ShowAdHelper::OnButtonClicked() {
    if (whenShow == WhenShow::OnButtonClick) ShowAd();
}

void ShowAdHelper::OnToggleChanged(bool on) {
    // Switching the toggle off also raises this event and is ignored.
    if (on) ShowAd();
}

// Does not look at whenShow, so a direct call makes the request at once, whatever trigger is
// configured.
void ShowAdHelper::ShowAd() {
    switch (adType) {
        case AdType::Native:
            AdMgr::Instance()->ShowNative(NativeType::Other, false);
            break;
        case AdType::Reward:
            AdMgr::Instance()->ShowReward(nullptr);
            break;
        case AdType::Banner:
            AdMgr::Instance()->ShowBanner();
            break;
        default:
            break;
    }
}

} // namespace Varn::AdFrame

ENGINE_REFLECT(Varn::AdFrame::ShowAdHelper) {
    using T = Varn::AdFrame::ShowAdHelper;
    Field("adType", &T::adType);
    Field("whenShow", &T::whenShow);
    Field("adButton", &T::adButton);
    Field("adToggle", &T::adToggle);
    Method("ShowAd", &T::ShowAd);
}
