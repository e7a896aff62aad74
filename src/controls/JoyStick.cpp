/*
 * Turns the finger's position over a disc into a value left in input. Start shows the disc only in
 * Fixed mode; in the other modes a press moves it to the finger and shows it. Press and drag share
 * one step, which leaves the arithmetic to StickMath and applies the returned shift, value and
 * knob offset. Release zeroes the value and knob, and hides the disc unless it is Fixed.
 */
#include "controls/JoyStick.h"

#include "controls/StickMath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UIScreen.h"

#include <cmath>

ENGINE_REFLECT(JoyStick) {
    Field("joystickType", &JoyStick::joystickType);
    Field("background", &JoyStick::background);
    Field("handle", &JoyStick::handle);
    Field("MoveThreshold", &JoyStick::MoveThreshold);
    Field("deadZone", &JoyStick::deadZone);
    Field("input", &JoyStick::input);
    Field("center", &JoyStick::center);
    Field("fixedPosition", &JoyStick::fixedPosition);
}

// A negative dead zone would never match a stick's magnitude, so -0.2 is kept as 0.2.
void JoyStick::SetDeadZone(float value) { deadZone = std::fabs(value); }

void JoyStick::Start() {
    baseRect = GetComponent<engine::RectTransform>();
    canvas = GetGameObject()->FindComponentAbove<engine::Canvas>();
    engine::RectTransform* disc = background.Get();
    if (!disc) return;
    fixedPosition = disc->anchorOffset;
    if (joystickType == JoystickType::Fixed) {
        disc->anchorOffset = fixedPosition;
        disc->GetGameObject()->SetActive(true);
    } else {
        disc->GetGameObject()->SetActive(false);
    }
}

void JoyStick::OnPointerDown(const engine::PointerEventData& eventData) {
    engine::RectTransform* disc = background.Get();
    // The disc has to move before OnDrag runs, since OnDrag measures the finger from wherever the
    // disc is.
    if (disc && joystickType != JoystickType::Fixed) {
        if (const engine::RectTransform* area = baseRect.Get())
            disc->anchorOffset = engine::UIScreen::ScreenToLocal(*area, eventData.position);
        disc->GetGameObject()->SetActive(true);
    }
    OnDrag(eventData);
}

void JoyStick::OnDrag(const engine::PointerEventData& eventData) {
    engine::RectTransform* disc = background.Get();
    if (!disc) return;
    const glm::vec2 radius = disc->sizeOffset * 0.5f;
    if (radius.x <= 0.0f || radius.y <= 0.0f) return; // a disc without size gives no direction
    const auto r = StickMath::EvaluateJoyStickDrag(engine::UIScreen::PivotPosition(*disc), eventData.position, radius,
                                                   deadZone, MoveThreshold, joystickType == JoystickType::Dynamic,
                                                   engine::UIScreen::ScaleFactor(*GetGameObject()));
    // Added rather than assigned: the shift is relative to the disc's present place, so successive
    // drags pull it along.
    disc->anchorOffset += r.discShift;
    input = r.input;
    if (engine::RectTransform* knob = handle.Get()) knob->anchorOffset = r.knobAnchored;
}

void JoyStick::OnPointerUp(const engine::PointerEventData&) {
    engine::RectTransform* disc = background.Get();
    if (disc && joystickType != JoystickType::Fixed) disc->GetGameObject()->SetActive(false);
    input = glm::vec2(0.0f);
    if (engine::RectTransform* knob = handle.Get()) knob->anchorOffset = glm::vec2(0.0f);
}
