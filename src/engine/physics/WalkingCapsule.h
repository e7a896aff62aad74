#pragma once
// WalkingCapsule: the upright capsule and the walking rules that CharacterController (moved
// by code) and CapsuleMover (walked by the physics step) share: radius and full height (caps
// included) around the collider's centre, the highest ledge climbed by walking, the steepest
// walkable slope and the gap kept to every surface.
#include "engine/physics/Collider.h"

namespace engine {

class WalkingCapsule : public Collider {
    ENGINE_TYPE(WalkingCapsule, ::engine::Collider)
public:
    float Radius() const { return radius; }
    void SetRadius(float r);
    float Height() const { return height; }
    void SetHeight(float h);
    float StepOffset() const { return stepOffset; }
    void SetStepOffset(float s) { stepOffset = s; }
    float SlopeLimit() const { return slopeLimit; }
    void SetSlopeLimit(float degrees) { slopeLimit = degrees; }
    float SkinWidth() const { return skinWidth; }
    void SetSkinWidth(float w) { skinWidth = w; }

    ShapeDesc WorldShape(const glm::vec3& worldScale) const override;

protected:
    // The move settings of the capsule as it stands in the world (scaled shape `shape`),
    // colliding with the layers its object's layer collides with in `world`.
    CharacterMoveSettings MoveSettings(const ShapeDesc& shape, const PhysicsWorld& world) const;

private:
    float radius = 0.5f;      // units, scaled by the larger of the X and Z scales
    float height = 2.0f;      // full height with caps, units, scaled by Y
    float stepOffset = 0.3f;  // highest ledge climbed by walking, units
    float slopeLimit = 45.0f; // steepest walkable slope, degrees
    float skinWidth = 0.02f;  // gap kept to surfaces, units
};

} // namespace engine
