/*
 * Registers the reflected types and passes routines, delayed calls and enabling on to the current
 * World, with this component as their owner. SetEnabled is the one method with its own logic,
 * turning a flag change into hooks.
 */
#include "engine/core/Component.h"

#include "engine/core/Reflect.h"
#include "engine/core/World.h"

ENGINE_REFLECT(engine::Component) {}
ENGINE_REFLECT(engine::Transform) {
    Field("localPosition", &engine::Transform::localPosition);
    Field("localRotation", &engine::Transform::localRotation);
    Field("localScale", &engine::Transform::localScale);
}

namespace engine {

Component::~Component() = default;

Transform* Component::GetTransform() const { return m_gameObject->GetTransform(); }
const std::string& Component::Name() const { return m_gameObject->Name(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // While a loader builds the object or destruction is under way, only the flag is stored and no
    // hook runs.
    if (!m_gameObject || m_gameObject->m_constructing || IsDestroying()) return;
    World& w = World::Current();
    if (enabled && m_gameObject->ActiveInTree() && !m_live) {
        if (!m_awoken) {
            // Set before the call, so an Awake that toggles the component cannot start Awake a
            // second time.
            m_awoken = true;
            w.SafeCall(this, "Awake", [&] { Awake(); });
        }
        // Awake may itself have called SetEnabled, so both flags are read again. If it disabled
        // the component, OnEnable must not follow.
        if (m_enabled && !m_live) w.EnableComponent(this);
    } else if (!enabled && m_live) {
        w.DisableComponent(this);
    }
}

int Component::StartRoutine(Routine routine) { return World::Current().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(int id) { World::Current().StopRoutine(id); }
void Component::StopAllRoutines() { World::Current().StopRoutines(this); }
void Component::Invoke(std::string_view operation, float seconds) { World::Current().Invoke(this, operation, seconds); }
void Component::CancelInvoke(std::string_view operation) { World::Current().CancelInvoke(this, operation); }
void Component::CancelInvoke() { World::Current().CancelInvokes(this); }
bool Component::IsInvoking(std::string_view operation) const { return World::Current().IsInvoking(this, operation); }

} // namespace engine
