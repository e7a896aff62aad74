#pragma once
// ControllerWnd: the in-level window carrying the touch controls (movement stick, look pad,
// crosshair, jump, interact and scream buttons). The player tells it when a switch is
// targeted: the interaction panel shows, the crosshair turns green and the interact button
// becomes clickable. A window whose object carries no controls yet builds them from
// controlsTemplate; parts not referenced in the content are found by child name
// ("Crosshair", "InteractionPanel", "InteractBtn", "InteractIcon", "ProtectionLabel"). The
// window's template carries the desktop player's keys and mouse too (DesktopControls).
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIWindowEntity.h"

#include <glm/vec4.hpp>

#include <string>

class ControllerWnd : public UIWindowEntity {
    ENGINE_TYPE(ControllerWnd, UIWindowEntity)
public:
    void OnInit() override;
    // Shows or hides the interaction state; text is the hint for it (this window has no label
    // for it and does not show it). Called by the player whenever the targeted switch changes.
    void SetInteractionVisible(bool visible, const std::string& text = "");
    bool IsInteractable() const { return isInteractable; }
    // Shows the revive protection counting down ("复活保护 2.4 秒"); 0 or less hides it.
    void SetProtection(float secondsLeft);
    // The protection label and the interaction hint follow the player of the level being
    // played (the window outlives every level: a countdown left running, or a hint left on
    // when its level went away, must not stay on).
    void LateUpdate() override;

    engine::Ref<engine::GameObject> interactionPanel;
    engine::Ref<engine::Button> interactButton;
    engine::Ref<engine::Image> interactIcon;
    engine::Ref<engine::Image> crosshair;
    engine::Ref<engine::Text> protectionLabel;
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 interactableColor{0.0f, 1.0f, 0.0f, 1.0f};
    float crosshairSize = 20.0f;
    // Template of the stick, look pad, crosshair and buttons ("" builds nothing).
    std::string controlsTemplate = "UI/Controls/ControlPanel";

private:
    bool isInteractable = false;
};
