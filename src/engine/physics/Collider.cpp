/*
 * Mirrors a scene object's collider into a body of the physics world. Enabling and disabling the
 * component has the physics system create and destroy the body. In between, SyncBody compares the
 * object's pose, shape, layer and flags with the m_synced copies and pushes only what differs. The
 * setters store a field and sync at once, which does nothing while there is no body.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

// Sizes read back from a turning object's matrix wobble in the last bits; a change that small
// is no new shape (re-creating the body would cost far more than it is worth).
bool Near(float a, float b) { return std::abs(a - b) <= 1.0e-5f * std::max(std::abs(a), std::abs(b)); }

bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.type == b.type && Near(a.halfExtents.x, b.halfExtents.x) && Near(a.halfExtents.y, b.halfExtents.y) &&
           Near(a.halfExtents.z, b.halfExtents.z) && Near(a.radius, b.radius) && Near(a.height, b.height);
}

} // namespace

void Collider::SetIsTrigger(bool trigger) {
    isTrigger = trigger;
    SyncBody();
}

void Collider::SetCenter(const glm::vec3& c) {
    center = c;
    SyncBody();
}

void Collider::SetIsStatic(bool value) {
    isStatic = value;
    SyncBody();
}

void Collider::WorldPose(glm::vec3& centre, glm::quat& rotation, ShapeDesc& shape) const {
    const Transform* t = GetTransform();
    const glm::mat4 m = t->LocalToWorld();
    // The offset goes through the whole matrix, so it turns and scales with the object.
    centre = glm::vec3(m * glm::vec4(center, 1.0f));
    rotation = t->Rotation();
    // The length of each matrix column is the world scale along that local axis. Lengths drop the
    // sign, so a scale of -2 arrives as 2.
    const glm::vec3 scale{glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
    shape = WorldShape(scale);
}

void Collider::SyncBody() {
    if (PhysicsSystem* sys = PhysicsSystem::Get()) SyncBody(sys->Bodies());
}

void Collider::SyncBody(PhysicsWorld& w) {
    if (!m_body.IsSet() || !w.IsAlive(m_body)) return;
    glm::vec3 pos;
    glm::quat rot;
    ShapeDesc shape;
    WorldPose(pos, rot, shape);
    SyncBody(w, pos, rot, shape);
}

void Collider::SyncBody(PhysicsWorld& w, const glm::vec3& pos, const glm::quat& rot, const ShapeDesc& shape) {
    if (!m_body.IsSet() || !w.IsAlive(m_body)) return;
    if (isStatic != m_syncedStatic) {
        // Static and moving bodies live in different broadphase sets: re-create.
        const uint64_t user = w.GetUserData(m_body);
        w.DestroyBody(m_body);
        BodyDesc d;
        d.shape = shape;
        d.position = pos;
        d.rotation = rot;
        // Layer, trigger and enabled take their last synced values, so the comparisons further
        // down still find and push pending changes to them.
        d.layer = m_syncedLayer;
        d.isTrigger = m_syncedTrigger;
        d.isStatic = isStatic;
        d.enabled = m_syncedEnabled;
        d.userData = user;
        m_body = w.CreateBody(d);
        m_syncedStatic = isStatic;
        m_syncedPos = pos;
        m_syncedRot = rot;
        m_syncedShape = shape;
    }
    if (pos != m_syncedPos || rot != m_syncedRot) {
        w.SetTransform(m_body, pos, rot);
        m_syncedPos = pos;
        m_syncedRot = rot;
    }
    // Differences within tolerance leave m_syncedShape alone, so slow drift is measured against
    // the shape last pushed and gets through once it adds up.
    if (!SameShape(shape, m_syncedShape)) {
        w.SetShape(m_body, shape);
        m_syncedShape = shape;
    }
    const int layer = GetGameObject()->Layer();
    if (layer != m_syncedLayer) {
        w.SetLayer(m_body, layer);
        m_syncedLayer = layer; // an out-of-range layer is reported once, here
    }
    if (isTrigger != m_syncedTrigger) {
        w.SetTrigger(m_body, isTrigger);
        m_syncedTrigger = isTrigger;
    }
    const bool enabled = BodyEnabled();
    if (enabled != m_syncedEnabled) {
        w.SetEnabled(m_body, enabled);
        m_syncedEnabled = enabled;
    }
}

void Collider::OnEnable() {
    if (PhysicsSystem* sys = PhysicsSystem::Get()) sys->Add(this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* sys = PhysicsSystem::Get()) sys->Remove(this);
}

} // namespace engine

ENGINE_REFLECT(engine::Collider) {
    Field("isTrigger", &engine::Collider::isTrigger);
    Field("center", &engine::Collider::center);
    Field("isStatic", &engine::Collider::isStatic);
}
