/*
 * Binds the touch controls of the level window and keeps their state in step with the player.
 * OnInit builds the controls if needed, then looks up the parts that are still unset and puts them
 * in the idle state. After that SetInteractionVisible and SetProtection change what is shown, and
 * LateUpdate clears what no longer holds for the current player. A part that was not found is
 * skipped wherever it is used.
 */
#include "ui/windows/ControllerWnd.h"

#include "controls/MoveStick.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "gameplay/PlayerController.h"
#include "engine/ui/RectTransform.h"

#include <cstdio>

ENGINE_REFLECT(ControllerWnd) {
    Field("interactionPanel", &ControllerWnd::interactionPanel);
    Field("interactButton", &ControllerWnd::interactButton);
    Field("interactIcon", &ControllerWnd::interactIcon);
    Field("crosshair", &ControllerWnd::crosshair);
    Field("protectionLabel", &ControllerWnd::protectionLabel);
    Field("normalColor", &ControllerWnd::normalColor);
    Field("interactableColor", &ControllerWnd::interactableColor);
    Field("crosshairSize", &ControllerWnd::crosshairSize);
    Field("controlsTemplate", &ControllerWnd::controlsTemplate);
    Field("isInteractable", &ControllerWnd::isInteractable);
}

namespace {

// Searches depth first, so a match deep under an early child comes before one directly under a
// later child. The root's own name is not tested, and children being destroyed are passed over
// with all below them.
engine::GameObject* FindDescendant(engine::GameObject* root, const std::string& name) {
    for (engine::GameObject* child : root->Children()) {
        if (child->IsDestroying()) continue;
        if (child->Name() == name) return child;
        if (engine::GameObject* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}

} // namespace

void ControllerWnd::OnInit() {
    UIWindowEntity::OnInit();
    // OnInit runs on creation and again on registration: build the controls only once.
    if (!controlsTemplate.empty() && !GetGameObject()->FindComponentBelow<MoveStick>(true)) {
        // A MoveStick anywhere below counts as controls already built, so a second run adds no
        // second set.
        if (auto prefab = engine::Resources::LoadPrefab(controlsTemplate))
            engine::Instantiate(*prefab, GetTransform());
        else
            engine::Log::Warning("ControllerWnd: controls template '" + controlsTemplate + "' not found");
    }
    // The lookup comes after the build because the names may belong to the controls just created.
    // References set in the content are kept.
    engine::GameObject* self = GetGameObject();
    if (!crosshair)
        if (engine::GameObject* g = FindDescendant(self, "Crosshair")) crosshair = g->GetComponent<engine::Image>();
    if (!interactionPanel) interactionPanel = FindDescendant(self, "InteractionPanel");
    if (!interactButton)
        if (engine::GameObject* g = FindDescendant(self, "InteractBtn"))
            interactButton = g->GetComponent<engine::Button>();
    if (!interactIcon)
        if (engine::GameObject* g = FindDescendant(self, "InteractIcon"))
            interactIcon = g->GetComponent<engine::Image>();
    if (!protectionLabel)
        if (engine::GameObject* g = FindDescendant(self, "ProtectionLabel"))
            protectionLabel = g->GetComponent<engine::Text>();
    if (engine::Image* mark = crosshair.Get()) {
        if (auto* rect = mark->GetComponent<engine::RectTransform>()) rect->sizeOffset = {crosshairSize, crosshairSize};
        mark->SetColor(normalColor);
    }
    // Brings panel, crosshair colour and button to the idle state together, whatever the template
    // left active; the label is hidden next for the same reason.
    SetInteractionVisible(false);
    SetProtection(0.0f);
}

void ControllerWnd::SetProtection(float secondsLeft) {
    engine::Text* label = protectionLabel.Get();
    if (!label) return;
    const bool show = secondsLeft > 0.0f;
    if (show) {
        char buf[64];
        // One decimal is shown, so 2.44 reads 2.4, and a value under 0.05 still shows as 0.0 until
        // it reaches zero.
        std::snprintf(buf, sizeof buf, "复活保护 %.1f 秒", secondsLeft);
        label->SetText(buf);
    }
    // This can run every frame, so the object is switched only when its state differs.
    if (label->GetGameObject()->ActiveSelf() != show) label->GetGameObject()->SetActive(show);
}

void ControllerWnd::LateUpdate() {
    engine::GameObject* player = engine::World::Current().FindTagged("Player");
    const PlayerController* controller = player ? player->GetComponent<PlayerController>() : nullptr;
    // With no player or no controller the time counts as 0, which hides a label left from an
    // earlier level.
    const float left = controller ? controller->ProtectionLeft() : 0.0f;
    const engine::Text* label = protectionLabel.Get();
    // An active label is passed on even at 0, because that call is what hides it; once hidden, it
    // causes no more calls.
    if (label && (left > 0.0f || label->GetGameObject()->ActiveSelf())) SetProtection(left);
    // The interaction hint too: a player caught while aiming at a totem leaves it on, and the
    // level played next (a retry, the next level) starts with nothing targeted.
    if (isInteractable && !(controller && controller->CurrentInteractable())) SetInteractionVisible(false);
}

void ControllerWnd::SetInteractionVisible(bool visible, const std::string&) {
    // LateUpdate reads this flag and acts only while it is set, so it can turn the hint off but
    // not on.
    isInteractable = visible;
    if (engine::GameObject* panel = interactionPanel.Get()) panel->SetActive(visible);
    if (engine::Image* mark = crosshair.Get()) mark->SetColor(visible ? interactableColor : normalColor);
    if (engine::Button* button = interactButton.Get()) button->SetInteractable(visible);
}
