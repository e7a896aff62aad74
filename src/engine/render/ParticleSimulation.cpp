/*
 * Simulates an emitter's particles in world space. Play arms a cycle, and each Update ages and
 * moves the living particles, removes the expired ones, then emits the pending burst and the
 * steady share. Stop ends emission and can clear the particles. Randomness comes from one
 * generator reseeded by Play, so equal settings and time steps repeat the same effect.
 */
#include "engine/render/ParticleSimulation.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// Xorshift stays at zero forever once its state is zero, so the lowest bit is forced on. Seeds 2
// and 3 therefore give the same sequence.
ParticleSimulation::ParticleSimulation(const ParticleSettings& settings)
    : m_settings(settings), m_rng(settings.seed | 1u) {}

float ParticleSimulation::Random01() {
    // xorshift32: cheap, and deterministic per emitter so screenshots repeat.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The top 24 bits fit a float exactly, which keeps the result in [0, 1).
    return float(m_rng >> 8) / float(1u << 24);
}

void ParticleSimulation::Play() {
    m_rng = m_settings.seed | 1u;
    m_emitting = true;
    m_burstPending = true;
    m_cycleTime = 0.0f;
    m_rateCarry = 0.0f;
}

void ParticleSimulation::Stop(bool clear) {
    m_emitting = false;
    m_burstPending = false;
    if (clear) m_particles.clear();
}

void ParticleSimulation::Emit(int count, const glm::vec3& position, const glm::quat& rotation) {
    // Room left under maxParticles; it is zero when a lowered limit is already exceeded.
    const auto room = std::max(0, m_settings.maxParticles - int(m_particles.size()));
    count = std::min(count, room);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.lifetime = std::max(0.01f, m_settings.startLifetime);
        glm::vec3 offset(0.0f), direction(0, 1, 0);
        switch (m_settings.shape) {
            case ParticleShape::Sphere: {
                // A uniform height and a uniform angle spread directions evenly over the sphere,
                // without crowding at the poles.
                const float z = Random01() * 2.0f - 1.0f;
                const float a = Random01() * glm::two_pi<float>();
                const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
                direction = {r * std::cos(a), z, r * std::sin(a)};
                // The cube root fills the ball evenly by volume: a draw of 0.125 lands at half the
                // radius, which encloses an eighth of the volume.
                offset = direction * (m_settings.shapeSize.x * std::cbrt(Random01()));
                break;
            }
            case ParticleShape::Box:
                offset = rotation * ((glm::vec3(Random01(), Random01(), Random01()) - 0.5f) * m_settings.shapeSize);
                direction = up;
                break;
            case ParticleShape::Cone: {
                const float a = Random01() * glm::two_pi<float>();
                // coneAngle is measured from the axis: at 25 degrees, a draw of 0.5 tilts the
                // particle by 12.5.
                const float spread = glm::radians(m_settings.coneAngle) * Random01();
                const glm::vec3 local(std::sin(spread) * std::cos(a), std::cos(spread), std::sin(spread) * std::sin(a));
                direction = rotation * local;
                // The square root spreads starts evenly over the disc. Reusing the angle makes
                // particles lean away from the axis.
                const float r = m_settings.shapeSize.x * std::sqrt(Random01());
                offset = rotation * glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
                break;
            }
        }
        p.position = position + offset;
        p.velocity = direction * m_settings.startSpeed;
        m_particles.push_back(p);
    }
}

void ParticleSimulation::Update(float dt, const glm::vec3& position, const glm::quat& rotation) {
    if (dt < 0.0f) dt = 0.0f;
    // Living particles move before new ones are emitted, so a newborn is first seen at its start
    // point with age zero.
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity.y -= m_settings.gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!m_emitting) return;
    if (m_burstPending) {
        m_burstPending = false;
        Emit(m_settings.burstCount, position, rotation);
    }
    m_cycleTime += dt;
    // The fraction carries over: at 20 per second and steps of 0.016 s, each adds 0.32, so the
    // fourth reaches 1.28, emits one and keeps 0.28.
    m_rateCarry += m_settings.emissionRate * dt;
    const int steady = int(m_rateCarry);
    m_rateCarry -= float(steady);
    Emit(steady, position, rotation);
    if (m_cycleTime >= m_settings.duration) {
        if (m_settings.looping) {
            // Keeps the overshoot so loops do not drift: 1.25 s into a 1 s cycle continues at
            // 0.25. The new burst fires on the next Update.
            m_cycleTime = std::fmod(m_cycleTime, std::max(1e-3f, m_settings.duration));
            m_burstPending = true;
        } else {
            m_emitting = false;
        }
    }
}

glm::vec4 ParticleSimulation::ColorOf(const Particle& p) const {
    // Emit keeps lifetime at 0.01 or more, so the division is defined for its particles.
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return glm::mix(m_settings.startColor, m_settings.endColor, t);
}

float ParticleSimulation::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return m_settings.startSize * glm::mix(1.0f, m_settings.endSizeScale, t);
}

} // namespace engine
