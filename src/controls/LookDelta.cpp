/*
 * Passes the movement of each press or drag, scaled by StickMath, straight to subscribers without
 * adding it up. Drags count only between a press and its release.
 */
#include "controls/LookDelta.h"

#include "controls/StickMath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"

ENGINE_REFLECT(LookDelta) {
    Field("background", &LookDelta::background);
    Field("isDragging", &LookDelta::isDragging);
    Field("currentDelta", &LookDelta::currentDelta);
}

void LookDelta::Start() { gamepadState = engine::GamepadState{}; }

void LookDelta::OnPointerDown(const engine::PointerEventData& eventData) {
    // Raised before the flag is set, so on a fresh press a subscriber asking IsDragging still sees
    // false.
    OnLookDeltaChanged.Raise(StickMath::ScaleLookDelta(eventData.delta));
    isDragging = true;
}

void LookDelta::OnDrag(const engine::PointerEventData& eventData) {
    // A drag without a press on this pad is ignored.
    if (isDragging) OnLookDeltaChanged.Raise(StickMath::ScaleLookDelta(eventData.delta));
}

void LookDelta::OnPointerUp(const engine::PointerEventData&) {
    isDragging = false;
    currentDelta = glm::vec2(0.0f);
    if (engine::GameObject* bg = background.Get()) bg->SetActive(false);
    // A lifted finger also releases whatever the gamepad was reporting.
    if (engine::Input::CurrentGamepad()) engine::Input::FeedGamepadState(engine::GamepadState{});
}
