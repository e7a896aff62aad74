#pragma once
// Physics: scene queries and layer settings of the current world's physics. Main thread
// only; queries may be made from trigger handlers (they only read).
#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

#include "engine/physics/LayerMask.h"

namespace engine {

class Collider;

// Whether a query sees trigger colliders; UseGlobal follows Physics::QueriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// What a ray cast hit. `collider` is valid for the current call only.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    // Every layer except "Ignore Raycast" (2): the default mask of ray casts.
    static constexpr uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << 2);

    // Casts a ray from origin along direction (any length) up to maxDistance against the
    // colliders on the layers of layerMask; fills hit with the closest one. A ray starting
    // inside a collider does not hit that collider.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Same with a LayerMask.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                        LayerMask layerMask, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Whether ray casts hit triggers by default (setting "physics.queriesHitTriggers", default true).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Makes colliders on layers a and b pass through each other and never report overlaps
    // (ignore = false restores it). Lasts for the current world.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
};

} // namespace engine
