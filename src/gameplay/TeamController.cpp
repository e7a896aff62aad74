/*
 * Sends the member back and forth between the player and a target point by giving its agent a new
 * destination as it chases. The field target holds the current goal, and NextTarget switches it
 * between the two kinds. GiveWay takes over the destination while the player is close but leaves
 * target alone, so the trip resumes afterwards. Hiding near the camera runs separately from the
 * chase.
 */
#include "gameplay/TeamController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/BroPointTrigger.h"

#include <glm/geometric.hpp>

ENGINE_REFLECT(TeamController) {
    Field("point", &TeamController::point);
    Field("target", &TeamController::target);
    Field("targetList", &TeamController::targetList);
    Field("giveWayDistance", &TeamController::giveWayDistance);
    Field("hideDistance", &TeamController::hideDistance);
    Field("givingWay", &TeamController::givingWay);
    Field("hidden", &TeamController::hidden);
    Method("Revive", &TeamController::Revive);
}

void TeamController::Awake() {
    TakePartners();
    if (startChasingOnAwake) StartChasing();
}

void TeamController::OnPlayerFound(engine::Transform& p) {
    target = player;
    if (engine::NavMeshAgent* a = agent.Get()) a->SetDestination(p.Position());
}

// Works in the ground plane and sets the agent's destination itself. Example: player at (0, 0)
// looking along +z, member at (0, 1), giveWayDistance 2.5. The sideways direction is (1, 0) and
// away is (0, 1), so the destination is (0, 1) + (2, 1) * 2.5 = (5, 3.5).
bool TeamController::GiveWay(engine::Transform& playerT) {
    const glm::vec3 own = GetTransform()->Position();
    glm::vec2 d(own.x - playerT.Position().x, own.z - playerT.Position().z);
    const float distance = glm::length(d);
    if (distance >= giveWayDistance) return false;
    const glm::vec3 f3 = playerT.Forward();
    glm::vec2 forward(f3.x, f3.z);
    // A player looking straight up or down has almost no horizontal direction to normalize, so +z
    // stands in.
    forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec2(0.0f, 1.0f);
    // Aside from the line the player looks along, and back from the player.
    glm::vec2 lateral = d - forward * glm::dot(d, forward);
    // A member almost on the look line has no clear side, and normalizing a zero vector would give
    // an invalid destination. One fixed perpendicular is taken instead.
    if (glm::length(lateral) < 0.2f) lateral = glm::vec2(forward.y, -forward.x);
    lateral = glm::normalize(lateral);
    const glm::vec2 away = distance > 1e-3f ? d / distance : lateral;
    const glm::vec2 to = glm::vec2(own.x, own.z) + (lateral * 2.0f + away) * giveWayDistance;
    if (engine::NavMeshAgent* a = agent.Get()) a->SetDestination(glm::vec3(to.x, own.y, to.y));
    return true;
}

void TeamController::HideNearCamera() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const glm::vec3 eye = camera->GetTransform()->Position(), own = GetTransform()->Position();
    const bool near = glm::length(glm::vec2(eye.x - own.x, eye.z - own.z)) < hideDistance;
    // Renderers are touched only when the state changes, which spares the search through the
    // children on other frames.
    if (near == hidden) return;
    hidden = near;
    for (engine::MeshRenderer* r : GetGameObject()->FindComponentsBelow<engine::MeshRenderer>(true))
        r->SetEnabled(!hidden);
}

void TeamController::NextTarget(engine::Transform& playerT) {
    engine::Transform* current = target.Get();
    // Reached the player: the list is rebuilt from the volumes each time, so the random choice
    // uses the points nearest to where the member is now.
    if (current == &playerT) {
        targetList.clear();
        for (engine::Transform* t : BroPointTrigger::GetThreeMinPoint(GetTransform())) targetList.emplace_back(t);
        if (!targetList.empty())
            target = targetList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(targetList.size())))];
        else if (point)
            target = point;
        // With no held point and no own point it stays with the player.
    } else {
        target = player;
    }
}

void TeamController::Update() {
    // Comes before the chase check, so a member that stands still is hidden and shown as well.
    HideNearCamera();
    if (!isChasing) return;
    if (!player) FindPlayer();
    engine::Transform* playerT = player.Get();
    if (!playerT) return;
    // A target point destroyed under us (or never found): head for the player again.
    if (!target) target = player;
    engine::Transform* current = target.Get();
    givingWay = GiveWay(*playerT);
    // Only a member heading for the player changes its goal here. One already bound for a point
    // keeps it, so the goal does not flip on every frame spent near the player.
    if (givingWay) {
        // Close to the player counts as having reached it: off to a target point next.
        if (current == playerT) NextTarget(*playerT);
        return;
    }
    if (engine::NavMeshAgent* a = agent.Get()) a->SetDestination(current->Position());
    // Reached either kind of goal: minDistanceToPlayer serves as the arrival distance for target
    // points too.
    if (glm::distance(GetTransform()->Position(), current->Position()) >= minDistanceToPlayer) return;
    NextTarget(*playerT);
}

void TeamController::Revive() {
    GetTransform()->SetPosition(startPos);
    StartChasing();
}
