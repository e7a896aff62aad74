/*
 * Connects a particle simulation to its object's lifetime and transform. Enabling copies the
 * reflected settings into the simulation, registers with the RenderSystem and optionally starts a
 * cycle; Simulate then advances it from the object's current pose. Disabling unregisters and
 * discards the particles.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

ENGINE_REFLECT(engine::ParticleSettings) {
    Field("duration", &engine::ParticleSettings::duration);
    Field("looping", &engine::ParticleSettings::looping);
    Field("emissionRate", &engine::ParticleSettings::emissionRate);
    Field("burstCount", &engine::ParticleSettings::burstCount);
    Field("maxParticles", &engine::ParticleSettings::maxParticles);
    Field("startLifetime", &engine::ParticleSettings::startLifetime);
    Field("startSpeed", &engine::ParticleSettings::startSpeed);
    Field("startSize", &engine::ParticleSettings::startSize);
    Field("endSizeScale", &engine::ParticleSettings::endSizeScale);
    Field("gravity", &engine::ParticleSettings::gravity);
    Field("startColor", &engine::ParticleSettings::startColor);
    Field("endColor", &engine::ParticleSettings::endColor);
    Field("shape", &engine::ParticleSettings::shape);
    Field("shapeSize", &engine::ParticleSettings::shapeSize);
    Field("coneAngle", &engine::ParticleSettings::coneAngle);
    Field("seed", &engine::ParticleSettings::seed);
}

ENGINE_REFLECT(engine::ParticleEffect) {
    Field("playOnAwake", &engine::ParticleEffect::playOnAwake);
    Field("settings", &engine::ParticleEffect::settings);
    Method("Play", &engine::ParticleEffect::Play);
    Method("Stop", &engine::ParticleEffect::Stop);
}

namespace engine {

void ParticleEffect::OnEnable() {
    m_sim.SetSettings(settings);
    if (auto* system = World::Current().GetSystem<RenderSystem>()) system->Add(this);
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    if (auto* system = World::Current().GetSystem<RenderSystem>()) system->Remove(this);
    // Clears as well, so enabling again starts with no leftover particles.
    m_sim.Stop(true);
}

void ParticleEffect::Play() {
    // The simulation works on its own copy, so edits to the settings fields take effect at the
    // next Play or enable, not during a running cycle.
    m_sim.SetSettings(settings);
    m_sim.Play();
}

void ParticleEffect::Stop() { m_sim.Stop(false); }

// Also ends the cycle, so nothing new appears until Play is called.
void ParticleEffect::Clear() { m_sim.Stop(true); }

void ParticleEffect::Simulate(float dt) {
    const Transform* t = GetTransform();
    // The pose only places new particles; those already alive keep their world-space motion when
    // the object moves. Scale is not passed on.
    m_sim.Update(dt, t->Position(), t->Rotation());
}

} // namespace engine
