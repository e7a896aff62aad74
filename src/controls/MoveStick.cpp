/*
 * Turns a finger on the touch area into a movement value and broadcasts it. Start centres the disc
 * and knob, derives maxRadius and records the disc's home offset, which SetMode and a Fixed
 * release restore. A press places the disc in the modes other than Fixed, then runs the same step
 * as a drag: StickMath works out the shift, knob position and value, and this class applies and
 * raises them.
 */
#include "controls/MoveStick.h"

#include "controls/StickMath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UIScreen.h"

ENGINE_REFLECT(MoveStick) {
    Field("stickMode", &MoveStick::stickMode);
    Field("background", &MoveStick::background);
    Field("handle", &MoveStick::handle);
    Field("moveThreshold", &MoveStick::moveThreshold);
    Field("deadZone", &MoveStick::deadZone);
    Field("input", &MoveStick::input);
    Field("center", &MoveStick::center);
    Field("isDragging", &MoveStick::isDragging);
    Field("startPosition", &MoveStick::startPosition);
    Field("maxRadius", &MoveStick::maxRadius);
}

void MoveStick::Start() {
    baseRect = GetComponent<engine::RectTransform>();
    canvas = GetGameObject()->FindComponentAbove<engine::Canvas>();
    engine::RectTransform* disc = background.Get();
    engine::RectTransform* knob = handle.Get();
    // With the pivot at the centre, the pivot positions read and written during a drag are the
    // disc's centre.
    if (disc) disc->pivot = center;
    if (knob) {
        knob->anchorMin = knob->anchorMax = center;
        knob->pivot = center;
        knob->anchorOffset = glm::vec2(0.0f);
    }
    if (disc && knob) maxRadius = StickMath::MaxRadius(disc->sizeOffset.x, knob->sizeOffset.x);
    // Has to come before SetMode, which writes startPosition back to the disc in Fixed mode.
    if (disc) startPosition = disc->anchorOffset;
    SetMode(stickMode);
}

void MoveStick::SetMode(StickMode mode) {
    engine::RectTransform* disc = background.Get();
    if (!disc) return;
    if (mode == StickMode::Fixed) {
        disc->anchorOffset = startPosition;
        disc->GetGameObject()->SetActive(true);
    } else {
        disc->GetGameObject()->SetActive(false);
    }
}

float MoveStick::ScaleFactor() const { return engine::UIScreen::ScaleFactor(*GetGameObject()); }

glm::vec2 MoveStick::ScreenPointToAnchoredPosition(glm::vec2 screenPosition) const {
    const engine::RectTransform* area = baseRect.Get();
    return area ? engine::UIScreen::ScreenToLocal(*area, screenPosition) : glm::vec2(0.0f);
}

void MoveStick::OnPointerDown(const engine::PointerEventData& eventData) {
    isDragging = true;
    if (stickMode != StickMode::Fixed) {
        if (engine::RectTransform* disc = background.Get()) {
            disc->GetGameObject()->SetActive(true);
            // Puts the disc's centre under the finger, so the OnDrag below measures an offset of
            // about zero and the stick starts at rest.
            engine::UIScreen::SetPivotPosition(*disc, eventData.position);
        }
        if (engine::RectTransform* knob = handle.Get()) knob->anchorOffset = glm::vec2(0.0f);
    }
    OnDrag(eventData);
}

void MoveStick::OnDrag(const engine::PointerEventData& eventData) {
    if (!isDragging) return;
    engine::RectTransform* disc = background.Get();
    if (!disc) return;
    const auto r =
        StickMath::EvaluateMoveStickDrag(engine::UIScreen::PivotPosition(*disc), eventData.position, maxRadius,
                                         deadZone, moveThreshold, stickMode == StickMode::Dynamic, ScaleFactor());
    // The disc moves before the knob: the knob is its child and would be carried along, losing the
    // screen position set next.
    disc->anchorOffset += r.discShift;
    if (engine::RectTransform* knob = handle.Get()) engine::UIScreen::SetPivotPosition(*knob, r.knob);
    input = r.input;
    OnMoveInputChanged.Raise(input);
}

void MoveStick::OnPointerUp(const engine::PointerEventData&) {
    isDragging = false;
    input = glm::vec2(0.0f);
    engine::RectTransform* disc = background.Get();
    if (disc && stickMode != StickMode::Fixed) disc->GetGameObject()->SetActive(false);
    if (engine::RectTransform* knob = handle.Get()) knob->anchorOffset = glm::vec2(0.0f);
    // Subscribers hear of changes only through this event, so without a final zero they would be
    // left with the last drag value.
    OnMoveInputChanged.Raise(input);
    if (disc && stickMode == StickMode::Fixed) disc->anchorOffset = startPosition;
}
