#pragma once
// ParticleEffect: a particle emitter on its object (the lightning strike, the totem
// activation). Plays once or loops; simulated every frame in game time, drawn by the render
// system. Main thread only.
#include "engine/core/Component.h"
#include "engine/render/ParticleSimulation.h"

namespace engine {

class ParticleEffect : public Component {
    ENGINE_TYPE(ParticleEffect, ::engine::Component)
public:
    void OnEnable() override;
    void OnDisable() override;

    // Starts a cycle (a burst fires at once).
    void Play();
    // Stops emitting; living particles finish their lives.
    void Stop();
    // Removes every particle at once.
    void Clear();
    // A cycle is running.
    bool IsPlaying() const { return m_sim.IsEmitting(); }
    // Playing, or particles still alive.
    bool IsAlive() const { return m_sim.IsAlive(); }
    int ParticleCount() const { return int(m_sim.Particles().size()); }

    // Advances the simulation (the render system calls it every frame).
    void Simulate(float dt);
    const ParticleSimulation& Simulation() const { return m_sim; }

private:
    bool playOnAwake = true;
    ParticleSettings settings;
    ParticleSimulation m_sim;
};

} // namespace engine
