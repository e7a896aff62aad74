#pragma once
// Collider: the shape of a scene object in the physics world. Box, sphere and capsule
// colliders and the character controller derive from it. The body exists while the
// component is enabled and its object active; the physics step keeps it on the object's
// transform and layer. Trigger colliders report overlaps to OnTriggerEnter/OnTriggerExit
// of the components on both objects, during the physics step.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsSystem;

class Collider : public Component {
    ENGINE_TYPE(Collider, ::engine::Component)
public:
    // A trigger reports overlaps and blocks nothing.
    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape's centre in the object's local space.
    const glm::vec3& Center() const { return center; }
    void SetCenter(const glm::vec3& c);
    // Level geometry: never moves, is baked into the navigation surface (unless a trigger),
    // and two static colliders never report overlaps with each other.
    bool IsStatic() const { return isStatic; }
    void SetIsStatic(bool value);

    // Shape in world units for the object's world scale.
    virtual ShapeDesc WorldShape(const glm::vec3& worldScale) const = 0;
    // World pose of the shape: centre, rotation and the scaled shape.
    void WorldPose(glm::vec3& centre, glm::quat& rotation, ShapeDesc& shape) const;
    // Pushes transform, shape, layer and flags to the body now (the physics step does this
    // for every collider; call it after moving an object when a ray cast must see it at once).
    void SyncBody();
    // The body in the physics world (unset while disabled).
    BodyId Body() const { return m_body; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Whether the body takes part in the world while the component is live (the character
    // controller's collision switch).
    virtual bool BodyEnabled() const { return true; }
    // True for colliders the physics step moves itself (and syncs right after moving them).
    virtual bool MovedByStep() const { return false; }

    // Same against a known world (the physics step's hot loop).
    void SyncBody(PhysicsWorld& world);
    // Same with the world pose already worked out (WorldPose of the object as it stands).
    void SyncBody(PhysicsWorld& world, const glm::vec3& pos, const glm::quat& rot, const ShapeDesc& shape);

private:
    friend class PhysicsSystem;

    bool isTrigger = false;
    glm::vec3 center{0.0f};
    bool isStatic = false;

    BodyId m_body;
    int m_systemIndex = -1;
    glm::vec3 m_syncedPos{0.0f};
    glm::quat m_syncedRot{1.0f, 0.0f, 0.0f, 0.0f};
    ShapeDesc m_syncedShape;
    int m_syncedLayer = 0;
    bool m_syncedTrigger = false;
    bool m_syncedEnabled = true;
    bool m_syncedStatic = false;
};

} // namespace engine
