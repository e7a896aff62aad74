/*
 * Rebuilds the arrows from nothing each frame: every chaser that passes the filters takes the next
 * pool slot, and slots left over are hidden. `showing` is both the count and the next free slot,
 * so an arrow is not tied to one chaser and its size, sprite, colour and place are written again
 * each time. The pool grows on demand and never shrinks. The work sits in LateUpdate, after the
 * frame's Update calls have run.
 */
#include "gameplay/ChaserMarkers.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "gameplay/ChaserSight.h"
#include "gameplay/EnemyController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/ScreenEdge.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdio>

ENGINE_REFLECT(ChaserMarkers) {
    Field("marker", &ChaserMarkers::marker);
    Field("range", &ChaserMarkers::range);
    Field("edgeMargin", &ChaserMarkers::edgeMargin);
    Field("nearSize", &ChaserMarkers::nearSize);
    Field("farSize", &ChaserMarkers::farSize);
    Field("minAlpha", &ChaserMarkers::minAlpha);
    Field("color", &ChaserMarkers::color);
    Field("spriteStem", &ChaserMarkers::spriteStem);
    Field("directions", &ChaserMarkers::directions);
    Field("showing", &ChaserMarkers::showing);
}

void ChaserMarkers::Start() {
    if (engine::Image* m = marker.Get()) {
        m->GetGameObject()->SetActive(false);
        // The hidden original is slot 0, so the first arrow needs no copy.
        pool.emplace_back(m);
    }
}

// Fills the pool up to slot i with copies placed under this object. Null means that no arrow can
// be had, because the original or the slot's image is gone or a copy failed.
engine::Image* ChaserMarkers::MarkerAt(size_t i) {
    while (pool.size() <= i) {
        engine::Image* original = marker.Get();
        if (!original) return nullptr;
        engine::GameObject* copy = engine::Instantiate(*original->GetGameObject(), GetTransform());
        engine::Image* image = copy ? copy->GetComponent<engine::Image>() : nullptr;
        if (!image) return nullptr;
        pool.emplace_back(image);
    }
    return pool[i].Get();
}

void ChaserMarkers::LateUpdate() {
    showing = 0;
    const engine::Camera* camera = engine::Camera::Main();
    engine::GameObject* playerObject = engine::World::Current().FindTagged("Player");
    const PlayerController* player = playerObject ? playerObject->GetComponent<PlayerController>() : nullptr;
    // A range of zero or less shows nothing, which also keeps the division by `range` below valid.
    if (camera && player && !player->Dead() && range > 0.0f) {
        const glm::vec3 feet = playerObject->GetTransform()->Position();
        for (EnemyController* e : engine::World::Current().FindAllComponents<EnemyController>()) {
            // A chaser still waiting for its start counts as a danger although it is not chasing
            // yet.
            if (e->StoodDown() || (!e->IsChasing() && !e->WaitingForStart())) continue;
            const glm::vec3 at = e->GetTransform()->Position();
            const float d = glm::length(glm::vec2(at.x - feet.x, at.z - feet.z));
            // The distance test comes first, so the ray cast inside Sees runs only for chasers in
            // range.
            if (d > range || ChaserSight::Sees(*camera, *e)) continue;
            engine::Image* image = MarkerAt(static_cast<size_t>(showing));
            if (!image) break;
            // Nearness runs from 0 at `range` to 1 at the player. With the defaults, a chaser 5
            // units away gives about 0.67, so a size of about 73 and an opacity of about 0.77.
            const float nearness = 1.0f - d / range;
            auto* rect = image->GetComponent<engine::RectTransform>();
            if (rect) rect->sizeOffset = glm::vec2(farSize + (nearSize - farSize) * nearness);
            // The margin scales with the canvas, as the arrow does: on a large screen it stays whole.
            const float margin = edgeMargin * engine::UIScreen::ScaleFactor(*GetGameObject());
            const EdgePoint edge = ScreenEdge::Toward(*camera, at + glm::vec3(0.0f, ChaserSight::CHEST_HEIGHT, 0.0f),
                                                      glm::vec2(margin), true);
            // Two digits with a leading zero: index 3 gives "03", appended to the stem.
            char name[16];
            std::snprintf(name, sizeof name, "%02d", ScreenEdge::DirectionIndex(edge.direction, directions));
            image->sprite = spriteStem + name;
            image->color = color;
            // The opacity scales the colour's own alpha, so a half-transparent `color` stays at or
            // below half.
            image->color.a = color.a * (minAlpha + (1.0f - minAlpha) * nearness);
            image->GetGameObject()->SetActive(true);
            if (rect) engine::UIScreen::SetPivotPosition(*rect, edge.at);
            ++showing;
        }
    }
    // Runs even when the block above was skipped: `showing` is then 0 and every arrow goes, as
    // when the player dies.
    for (size_t i = static_cast<size_t>(showing); i < pool.size(); ++i)
        if (engine::Image* image = pool[i].Get()) image->GetGameObject()->SetActive(false);
}
