/*
 * Collects tagged points as they enter and leave, then ranks them by straight-line distance on
 * request. The volumes edit one static list, so a query is not limited to a single volume.
 */
#include "gameplay/BroPointTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider.h"
#include "gameplay/NearestPoints.h"

#include <algorithm>

ENGINE_REFLECT(BroPointTrigger) {}

void BroPointTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->GetGameObject()->HasTag("TargetPoint")) return;
    engine::Ref<engine::Transform> point(other->GetTransform());
    if (std::find(targetList.begin(), targetList.end(), point) == targetList.end()) targetList.push_back(point);
}

void BroPointTrigger::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->GetGameObject()->HasTag("TargetPoint")) return;
    const engine::Ref<engine::Transform> point(other->GetTransform());
    targetList.erase(std::remove(targetList.begin(), targetList.end(), point), targetList.end());
}

std::vector<engine::Transform*> BroPointTrigger::GetThreeMinPoint(const engine::Transform* orginTrans) {
    if (!orginTrans) return {};
    const glm::vec3 origin = orginTrans->Position();
    // A negative targetCount becomes 0 here, since the cast would turn it into a huge size. With a
    // limit of 2, distances offered as 3, 1, 2 leave 1 and 2: the last offer pushes out 3.
    NearestPoints<engine::Transform*> nearest(static_cast<size_t>(std::max(0, targetCount)));
    for (const auto& ref : targetList)
        if (engine::Transform* t = ref.Get()) nearest.Offer(glm::distance(origin, t->Position()), t);
    return nearest.Items();
}
