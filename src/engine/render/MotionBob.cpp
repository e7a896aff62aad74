/*
 * Derives a walking bob from how far the parent moved since the last frame. Start records the rest
 * pose, and LateUpdate turns ground distance into a phase and speed into a smoothed weight, then
 * writes rest pose plus offset, so offsets do not accumulate.
 */
#include "engine/render/MotionBob.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(engine::MotionBob) {
    Field("stride", &engine::MotionBob::stride);
    Field("height", &engine::MotionBob::height);
    Field("sway", &engine::MotionBob::sway);
    Field("fullSpeed", &engine::MotionBob::fullSpeed);
}

namespace engine {

namespace {
// Measures the parent because its position does not contain the bob written to this object.
glm::vec3 Anchor(GameObject& go) {
    GameObject* parent = go.Parent();
    return parent ? parent->GetTransform()->Position() : go.GetTransform()->Position();
}
} // namespace

void MotionBob::Start() {
    m_base = GetTransform()->LocalPosition();
    m_baseEuler = GetTransform()->LocalEulerAngles();
    m_last = Anchor(*GetGameObject());
    m_started = true;
}

void MotionBob::LateUpdate() {
    const float dt = Time::DeltaTime();
    // A zero time step would divide by zero below; the pose simply holds.
    if (!m_started || dt <= 0.0f) return;
    const glm::vec3 now = Anchor(*GetGameObject());
    const glm::vec3 moved = now - m_last;
    m_last = now;
    const float distance = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    // a teleport (placed, respawned) is not a step
    m_speed = distance > 2.0f ? 0.0f : distance / dt;
    const float target = std::clamp(m_speed / std::max(0.01f, fullSpeed), 0.0f, 1.0f);
    // ease in and out over about a tenth of a second, so starting and stopping do not snap
    m_weight += (target - m_weight) * std::min(1.0f, dt * 10.0f);
    // One stride advances the phase by pi: with stride 1.1, walking 1.1 units gives one full hump
    // of the absolute sine, while the signed sway needs two strides to swing both ways.
    m_phase = std::fmod(m_phase + distance / std::max(0.01f, stride) * 3.14159265f, 6.2831853f);
    m_offset = height * m_weight * std::abs(std::sin(m_phase));
    Transform* t = GetTransform();
    t->SetLocalPosition(m_base + glm::vec3(0.0f, m_offset, 0.0f));
    t->SetLocalEulerAngles(m_baseEuler + glm::vec3(0.0f, 0.0f, sway * m_weight * std::sin(m_phase)));
}

} // namespace engine
