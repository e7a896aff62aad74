/*
 * Turns a press into one event plus a held flag, and controls a prompt panel that starts hidden.
 */
#include "controls/InteractBtn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

ENGINE_REFLECT(InteractBtn) {
    Field("interactText", &InteractBtn::interactText);
    Field("interactIcon", &InteractBtn::interactIcon);
    Field("interactPanel", &InteractBtn::interactPanel);
    Field("isPressed", &InteractBtn::isPressed);
}

void InteractBtn::Start() {
    if (engine::GameObject* panel = interactPanel.Get()) panel->SetActive(false);
}

void InteractBtn::OnPointerDown(const engine::PointerEventData&) {
    // Set before raising, so a subscriber that asks IsPressed already sees true.
    isPressed = true;
    OnInteractBtnPressed.Raise();
}

void InteractBtn::OnPointerUp(const engine::PointerEventData&) { isPressed = false; }

void InteractBtn::SetVisible(bool visible, const std::string& promptText) {
    if (engine::GameObject* panel = interactPanel.Get()) panel->SetActive(visible);
    // An empty prompt leaves the label's last text, so a caller can hide the panel without
    // supplying one.
    if (!promptText.empty())
        if (engine::Text* text = interactText.Get()) text->SetText(promptText);
}
