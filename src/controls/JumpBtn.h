#pragma once
// JumpBtn: while a finger holds it, requests a jump every frame through the class-wide
// OnJumpBtnPressed (so holding it across a landing jumps again at once).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

class JumpBtn : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
    ENGINE_TYPE(JumpBtn, ::engine::Component)
public:
    // Raised every frame while the button is held; main thread.
    static inline engine::Event<> OnJumpBtnPressed;

    void Update() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    bool IsPressed() const { return isPressed; }

private:
    bool isPressed = false;
};
