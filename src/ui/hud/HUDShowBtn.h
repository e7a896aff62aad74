#pragma once
// A button that offers, through the message dialog, to watch a rewarded video to unlock a
// character; watching it to the end raises rewardEvent.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CallbackList.h"

class HUDWnd;

class HUDShowBtn : public engine::Component {
    ENGINE_TYPE(HUDShowBtn, ::engine::Component)
public:
    // Editor-bound calls run when the video has been watched to the end.
    engine::CallbackList rewardEvent;
    engine::Ref<engine::Button> btn;
    // The dialog it opened last.
    engine::Ref<HUDWnd> hudwnd;

    void Start() override;
    // The click handler: shows the offer.
    void OnClick();
};
