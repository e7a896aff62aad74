#pragma once
// Requests one kind of advertisement at one moment: when enabled, when disabled, when its
// button is clicked or when its toggle is switched on.
#include "ads/AdEnums.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace Varn::AdFrame {

class ShowAdHelper : public engine::Component {
    ENGINE_TYPE(ShowAdHelper, ::engine::Component)
public:
    // Kind of advertisement (Banner by default).
    AdType adType = AdType::Banner;
    // When it is requested (on a click by default).
    WhenShow whenShow = WhenShow::OnButtonClick;
    // Button and toggle of this object (taken on creation; editor values are overwritten).
    engine::Ref<engine::Button> adButton;
    engine::Ref<engine::Toggle> adToggle;

    // Requests the configured advertisement: Native -> an Other native, Reward -> a video
    // granting nothing, Banner -> a banner; Splash, Interstitial and cinema -> nothing.
    void ShowAd();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnButtonClicked();
    void OnToggleChanged(bool on);
};

} // namespace Varn::AdFrame
