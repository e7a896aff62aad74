/*
 * Pointer events only set a flag; Update turns it into one jump event per frame while held.
 */
#include "controls/JumpBtn.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(JumpBtn) { Field("isPressed", &JumpBtn::isPressed); }

void JumpBtn::Update() {
    if (isPressed) OnJumpBtnPressed.Raise();
}

void JumpBtn::OnPointerDown(const engine::PointerEventData&) { isPressed = true; }

void JumpBtn::OnPointerUp(const engine::PointerEventData&) { isPressed = false; }
