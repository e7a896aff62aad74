/*
 * Judges sight by one point, the chest, so a chaser with only its head or legs showing counts as
 * unseen. The screen test runs first and spares the ray cast for chasers out of view.
 */
#include "gameplay/ChaserSight.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "gameplay/EnemyController.h"

#include <glm/geometric.hpp>

bool ChaserSight::InView(const engine::Camera& camera, glm::vec3 point) {
    const glm::vec3 s = camera.ProjectToScreen(point);
    const glm::vec2 size = engine::Screen::Size();
    // The depth check is needed because a point behind the camera can still project inside the
    // screen's rectangle.
    return s.z > camera.NearClipPlane() && s.x >= 0.0f && s.x <= size.x && s.y >= 0.0f && s.y <= size.y;
}

bool ChaserSight::ClearLine(glm::vec3 eye, glm::vec3 point) {
    const glm::vec3 d = point - eye;
    const float length = glm::length(d);
    // Guards the division below against a zero length.
    if (length < 1e-3f) return true;
    engine::RaycastHit hit;
    return !engine::Physics::Raycast(eye, d / length, hit, length, engine::Physics::DEFAULT_RAYCAST_LAYERS,
                                     engine::QueryTriggerInteraction::Ignore);
}

bool ChaserSight::Sees(const engine::Camera& camera, const EnemyController& chaser) {
    const glm::vec3 chest = chaser.GetTransform()->Position() + glm::vec3(0.0f, CHEST_HEIGHT, 0.0f);
    return InView(camera, chest) && ClearLine(camera.GetTransform()->Position(), chest);
}
