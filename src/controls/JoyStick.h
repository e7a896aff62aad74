#pragma once
// JoyStick: a stand-alone stick with the same three modes as MoveStick. Its value stays in
// the public field `input` for the object's other components; it raises no event. The
// value is computed per axis against half the disc's size.
#include "engine/core/Component.h"
#include "engine/core/EnumValues.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

enum class JoystickType { Fixed = 0, Floating = 1, Dynamic = 2 };
ENGINE_ENUM_VALUES(JoystickType, Fixed, Floating, Dynamic);

class JoyStick : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::DragHandler,
                 public engine::PointerUpHandler {
    ENGINE_TYPE(JoyStick, ::engine::Component)
public:
    void Start() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

    float DeadZone() const { return deadZone; }
    // Stores the absolute value.
    void SetDeadZone(float value);

    JoystickType joystickType = JoystickType::Fixed;
    engine::Ref<engine::RectTransform> background;
    engine::Ref<engine::RectTransform> handle;
    float MoveThreshold = 1.0f;
    float deadZone = 0.0f;
    glm::vec2 input{0.0f}; // the current value, read by the object's other components

private:
    engine::Ref<engine::RectTransform> baseRect;
    engine::Ref<engine::Canvas> canvas;
    glm::vec2 center{0.5f, 0.5f};
    glm::vec2 fixedPosition{0.0f};
};
