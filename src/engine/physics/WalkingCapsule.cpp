/*
 * Turns the capsule's fields into a collision shape and into the settings of a character move, and
 * registers them for reflection.
 */
#include "engine/physics/WalkingCapsule.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace engine {

void WalkingCapsule::SetRadius(float r) {
    radius = r;
    SyncBody();
}

void WalkingCapsule::SetHeight(float h) {
    height = h;
    SyncBody();
}

ShapeDesc WalkingCapsule::WorldShape(const glm::vec3& s) const { return ShapeDesc::ScaledCapsule(radius, height, s); }

// Radius and height come from the already scaled shape, while step offset, slope limit and skin
// are passed on unscaled.
CharacterMoveSettings WalkingCapsule::MoveSettings(const ShapeDesc& shape, const PhysicsWorld& world) const {
    CharacterMoveSettings s;
    s.radius = shape.radius;
    s.height = shape.height;
    s.stepOffset = stepOffset;
    s.slopeLimit = slopeLimit;
    s.skinWidth = skinWidth;
    // The clamp keeps the lookup within the known layers: a layer of -1 is treated as 0.
    s.layerMask = world.CollisionMask(std::clamp(GetGameObject()->Layer(), 0, PHYSICS_LAYER_COUNT - 1));
    return s;
}

} // namespace engine

ENGINE_REFLECT(engine::WalkingCapsule) {
    Field("radius", &engine::WalkingCapsule::radius);
    Field("height", &engine::WalkingCapsule::height);
    Field("stepOffset", &engine::WalkingCapsule::stepOffset);
    Field("slopeLimit", &engine::WalkingCapsule::slopeLimit);
    Field("skinWidth", &engine::WalkingCapsule::skinWidth);
}
