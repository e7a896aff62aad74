/*
 * Answers ray casts and layer-pair settings by forwarding them to the PhysicsSystem of the current
 * world. A ray cast first lets the system sync its bodies, then asks the collision world for the
 * closest body and turns that body back into a collider. Without a system, queries return false
 * and layer changes are dropped, while the trigger setting still works because its override is a
 * static value outside any world.
 */
#include "engine/physics/Physics.h"

#include <optional>

#include "engine/core/Config.h"
#include "engine/physics/PhysicsSystem.h"

// Settings read here.
ENGINE_CONFIG_BOOL("physics.queriesHitTriggers");

namespace engine {

namespace {

std::optional<bool>& HitTriggersOverride() {
    static std::optional<bool> value;
    return value;
}

} // namespace

bool Physics::QueriesHitTriggers() {
    // A value set in code wins over the configuration from then on, in later worlds too.
    if (HitTriggersOverride()) return *HitTriggersOverride();
    return Config::GetBool("physics.queriesHitTriggers", true);
}

void Physics::SetQueriesHitTriggers(bool hit) { HitTriggersOverride() = hit; }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared first, so a miss leaves no data of an earlier hit behind.
    hit = RaycastHit{};
    PhysicsSystem* sys = PhysicsSystem::Get();
    if (!sys) return false;
    sys->SyncForQuery();
    const bool withTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                  ? QueriesHitTriggers()
                                  : triggers == QueryTriggerInteraction::Collide;
    const auto found = sys->Bodies().Raycast(origin, direction, maxDistance, layerMask,
                                             withTriggers ? TriggerQuery::Collide : TriggerQuery::Ignore);
    if (!found) return false;
    Collider* c = sys->ColliderOf(found->body);
    // A body whose collider is being destroyed counts as a miss; bodies farther along are not
    // tried.
    if (!c) return false;
    hit.collider = c;
    hit.point = found->point;
    hit.normal = found->normal;
    hit.distance = found->distance;
    return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
    return Raycast(origin, direction, hit, maxDistance, layerMask.value, triggers);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsSystem* sys = PhysicsSystem::Get()) sys->Bodies().SetLayerCollision(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsSystem* sys = PhysicsSystem::Get();
    return sys && !sys->Bodies().LayersCollide(a, b);
}

} // namespace engine
