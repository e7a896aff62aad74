#include "ui/windows/ControllerWnd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

ENGINE_REFLECT(ControllerWnd) {
    Field("interactionPanel", &ControllerWnd::interactionPanel);
    Field("interactButton", &ControllerWnd::interactButton);
    Field("interactIcon", &ControllerWnd::interactIcon);
    Field("crosshair", &ControllerWnd::crosshair);
    Field("normalColor", &ControllerWnd::normalColor);
    Field("interactableColor", &ControllerWnd::interactableColor);
    Field("crosshairSize", &ControllerWnd::crosshairSize);
    Field("isInteractable", &ControllerWnd::isInteractable);
}

void ControllerWnd::OnInit() {
    UIWindowEntity::OnInit();
    if (engine::Image* mark = crosshair.Get()) {
        if (auto* rect = mark->GetComponent<engine::RectTransform>()) rect->sizeDelta = {crosshairSize, crosshairSize};
        mark->SetColor(normalColor);
    }
    SetInteractionVisible(false);
}

void ControllerWnd::SetInteractionVisible(bool visible, const std::string&) {
    isInteractable = visible;
    if (engine::GameObject* panel = interactionPanel.Get()) panel->SetActive(visible);
    if (engine::Image* mark = crosshair.Get()) mark->SetColor(visible ? interactableColor : normalColor);
    if (engine::Button* button = interactButton.Get()) button->SetInteractable(visible);
}
