#pragma once
// Buttons and toggles that place advertisements. Each takes the button or toggle of its own
// object on its first frame (an editor value is overwritten) and does nothing without one.
#include "ads/AdEnums.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

// Click: one banner on the desktop platform, else starts the banner loop once per process.
class LoopBannerBtn : public engine::Component {
    ENGINE_TYPE(LoopBannerBtn, ::engine::Component)
public:
    // Set once any LoopBannerBtn started the loop; never cleared.
    static bool hasLoop;
    void Start() override;
    // The click handler.
    void OnClick();
};

// Click: one banner.
class BannerAdBtn : public engine::Component {
    ENGINE_TYPE(BannerAdBtn, ::engine::Component)
public:
    engine::Ref<engine::Button> currentBtn;
    void Start() override;
    // The click handler.
    void OnClick();
};

// Click: one native advertisement of its kind.
class NativeAdBtn : public engine::Component {
    ENGINE_TYPE(NativeAdBtn, ::engine::Component)
public:
    engine::Ref<engine::Button> currentBtn;
    Varn::AdFrame::NativeType nativeType = Varn::AdFrame::NativeType::Other;
    void Start() override;
    // The click handler.
    void OnClick();
};

// Switched on: one native advertisement of its kind.
class NativeAdToggle : public engine::Component {
    ENGINE_TYPE(NativeAdToggle, ::engine::Component)
public:
    engine::Ref<engine::Toggle> btn;
    Varn::AdFrame::NativeType nativeType = Varn::AdFrame::NativeType::Other;
    void Start() override;
    // The value handler.
    void OnValueChanged(bool on);
};

// Click: a rewarded video granting nothing. Bound only when the treasure offer is allowed on
// its first frame; otherwise inert for its whole life.
class RewardAdBtn : public engine::Component {
    ENGINE_TYPE(RewardAdBtn, ::engine::Component)
public:
    engine::Ref<engine::Button> btn;
    void Start() override;
    // The click handler.
    void OnClick();
};

// Click: opens the treasure window. Bound only when the treasure offer is allowed on its
// first frame; otherwise inert for its whole life.
class TreasureBtn : public engine::Component {
    ENGINE_TYPE(TreasureBtn, ::engine::Component)
public:
    engine::Ref<engine::Button> btn;
    void Start() override;
    // The click handler.
    void OnClick();
};
