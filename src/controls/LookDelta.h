#pragma once
// LookDelta: the look pad. Every press and drag event on it publishes the finger's movement
// of that event times 0.1 through the class-wide OnLookDeltaChanged; the character turns
// that into yaw and pitch.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Gamepad.h"
#include "engine/ui/PointerEvents.h"

#include <glm/vec2.hpp>

class LookDelta : public engine::Component,
                  public engine::PointerDownHandler,
                  public engine::DragHandler,
                  public engine::PointerUpHandler {
    ENGINE_TYPE(LookDelta, ::engine::Component)
public:
    // Receives the scaled look delta of one pointer event; main thread, from the UI event step.
    static inline engine::Event<glm::vec2> OnLookDeltaChanged;

    void Start() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

    bool IsDragging() const { return isDragging; }

    engine::Ref<engine::GameObject> background; // hidden once the finger lifts

private:
    bool isDragging = false;
    glm::vec2 currentDelta{0.0f};
    engine::GamepadState gamepadState;
};
