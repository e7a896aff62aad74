/*
 * Picks one world point each late update, turns it into a screen position and puts the arrow image
 * there with a matching sprite. NextPoint chooses the point from the TotemManager's progress,
 * ScreenEdge gives the position and direction, and HudSpace adjusts the position last. Whenever an
 * image is found, target and onScreen are rewritten, so they describe the latest such update.
 */
#include "gameplay/RouteMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "gameplay/DeathZone.h"
#include "gameplay/HudSpace.h"
#include "gameplay/PlayerController.h"
#include "gameplay/ScreenEdge.h"
#include "gameplay/Totem.h"
#include "gameplay/TotemManager.h"

#include <cstdio>

ENGINE_REFLECT(RouteMarker) {
    Field("arrow", &RouteMarker::arrow);
    Field("totemHeight", &RouteMarker::totemHeight);
    Field("entranceHeight", &RouteMarker::entranceHeight);
    Field("aboveTarget", &RouteMarker::aboveTarget);
    Field("edgeMargin", &RouteMarker::edgeMargin);
    Field("spriteStem", &RouteMarker::spriteStem);
    Field("directions", &RouteMarker::directions);
    Field("target", &RouteMarker::target);
    Field("onScreen", &RouteMarker::onScreen);
}

std::optional<glm::vec3> RouteMarker::NextPoint(std::string& name) const {
    const TotemManager* manager = TotemManager::Instance();
    if (!manager) return std::nullopt;
    // The index starts at -1, so totem 0 is the first target. With seven totems and index 6
    // active, next is 7, which is past the sequence, and the death zone takes over.
    const int next = manager->CurrentActiveIndex() + 1;
    if (next < manager->SequenceLength()) {
        for (Totem* t : engine::World::Current().FindAllComponents<Totem>(true))
            if (t->GetTotemIndex() == next) {
                name = "Totem " + std::to_string(next);
                return t->GetTotemPosition() + glm::vec3(0.0f, totemHeight, 0.0f);
            }
        // A totem is still due but none carries its index: nothing is shown, rather than leading
        // on to the death zone too early.
        return std::nullopt;
    }
    if (const DeathZone* zone = engine::World::Current().FindFirstComponent<DeathZone>()) {
        name = "DeathZone";
        return zone->GetTransform()->Position() + glm::vec3(0.0f, entranceHeight, 0.0f);
    }
    return std::nullopt;
}

void RouteMarker::LateUpdate() {
    if (!arrow) arrow = GetComponent<engine::Image>();
    engine::Image* image = arrow.Get();
    if (!image) return;
    auto* rect = image->GetComponent<engine::RectTransform>();
    const engine::Camera* camera = engine::Camera::Main();
    engine::GameObject* playerObject = engine::World::Current().FindTagged("Player");
    const PlayerController* player = playerObject ? playerObject->GetComponent<PlayerController>() : nullptr;
    std::string name;
    const std::optional<glm::vec3> point = NextPoint(name);
    // Only the image is switched off, and this check runs again each update, so the arrow returns
    // once everything is present and the player lives.
    if (!rect || !camera || !player || player->Dead() || !point) {
        image->SetEnabled(false);
        target.clear();
        onScreen = false;
        return;
    }
    image->SetEnabled(true);
    target = name;
    const glm::vec2 half = engine::UIScreen::Rect(*rect).Size() * 0.5f;
    // The larger value per axis wins: an arrow 120 pixels wide keeps 60 pixels from the sides, not
    // 48, so its picture is not cut off.
    EdgePoint edge = ScreenEdge::Toward(*camera, *point, glm::max(glm::vec2(edgeMargin), half));
    onScreen = edge.onScreen;
    glm::vec2 at = edge.at;
    glm::vec2 pointing = edge.direction;
    // Screen y grows upwards, so adding lifts the arrow above the target. Straight down is 270
    // degrees, which with 16 pictures is number 12.
    if (edge.onScreen) {
        at.y += aboveTarget;
        pointing = glm::vec2(0.0f, -1.0f);
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", ScreenEdge::DirectionIndex(pointing, directions));
    image->sprite = spriteStem + digits;
    // The sprite is already chosen here, so a shift for other HUD parts moves the arrow without
    // turning it.
    at = HudSpace::Clear(at, half, HudSpace::Taken({image->GetGameObject()}));
    engine::UIScreen::SetPivotPosition(*rect, at);
}
