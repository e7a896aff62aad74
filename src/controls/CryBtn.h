#pragma once
// CryBtn: the scream button. A click raises the class-wide OnCryBtnPressed and locks the
// button for cryCdTime seconds, shown as a shrinking mask and a countdown label.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CryBtn : public engine::Component {
    ENGINE_TYPE(CryBtn, ::engine::Component)
public:
    // Raised on an accepted click; main thread.
    static inline engine::Event<> OnCryBtnPressed;

    void Start() override;
    void Update() override;
    // The click handler: refused while the cool-down runs.
    void onButtonCry();

    float CooldownLeft() const { return cryCdTimer; }

    engine::Ref<engine::Button> button;
    float cryCdTimer = 0.0f; // seconds left; a click is accepted at 0 or below
    float cryCdTime = 3.0f;  // seconds
    engine::Ref<engine::Image> cdMaskImg;
    engine::Ref<engine::Text> cdText;
};
