#pragma once
// Button: a widget that reports a click (press and release over it) to its listeners, when
// it and every AlphaGroup above it are interactable. Listeners are added in code (onClick)
// or bound in content (onClickCalls, run after the code listeners).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/CallbackList.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
    ENGINE_TYPE(Button, ::engine::Component)
public:
    // Clickable now: interactable, enabled, active, and no AlphaGroup above forbids it.
    bool IsInteractable() const;
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    // True between a press on the button and its release.
    bool IsPressed() const { return m_pressed; }

    // Runs the click listeners as a tap would (when interactable); false when it was refused.
    bool Click();

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnDisable() override { m_pressed = false; }

    // Code listeners, run in the order added.
    Event<> onClick;
    // Raised after any button's accepted click (a click sound, telemetry).
    static Event<Button&>& AnyClicked();

    bool interactable = true;
    CallbackList onClickCalls;

private:
    bool m_pressed = false;
};

} // namespace engine
