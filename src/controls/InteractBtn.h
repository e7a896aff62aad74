#pragma once
// InteractBtn: each press raises the class-wide OnInteractBtnPressed once.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"

#include <string>

class InteractBtn : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
    ENGINE_TYPE(InteractBtn, ::engine::Component)
public:
    // Raised once per press; main thread.
    static inline engine::Event<> OnInteractBtnPressed;

    void Start() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    bool IsPressed() const { return isPressed; }
    // Shows or hides the prompt panel; a non-empty promptText replaces its label.
    void SetVisible(bool visible, const std::string& promptText);

    engine::Ref<engine::Text> interactText;
    engine::Ref<engine::Image> interactIcon;
    engine::Ref<engine::GameObject> interactPanel;

private:
    bool isPressed = false;
};
