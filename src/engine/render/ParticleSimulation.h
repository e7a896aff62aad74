#pragma once
// A simple particle emitter simulated on the CPU: bursts and a steady rate, lifetime, speed,
// gravity, colour and size over life. The renderer draws its particles as glowing billboards.
// Plain values, main thread.
#include "engine/core/EnumValues.h"
#include "engine/core/TypeInfo.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// Where new particles start, around the emitter.
enum class ParticleShape {
    Sphere, // anywhere in a ball of `shapeSize.x` radius, flying outwards
    Box,    // anywhere in a box of `shapeSize` (a tall thin box makes a bolt), flying along the emitter's +Y
    Cone,   // from a disc of `shapeSize.x` radius along the emitter's +Y, spread by `coneAngle`
};
ENGINE_ENUM_VALUES(ParticleShape, Sphere, Box, Cone);

struct ParticleSettings {
    float duration = 1.0f;                      // seconds one cycle of emission lasts
    bool looping = false;                       // start again after `duration` (false: play once)
    float emissionRate = 0.0f;                  // particles per second while emitting
    int burstCount = 20;                        // particles emitted at once when a cycle starts
    int maxParticles = 500;                     // alive at once; further ones are not emitted
    float startLifetime = 1.0f;                 // seconds
    float startSpeed = 3.0f;                    // world units per second
    float startSize = 0.3f;                     // world units, billboard width
    float endSizeScale = 1.0f;                  // size at the end of life, times startSize
    float gravity = 0.0f;                       // world units per second squared, downwards
    glm::vec4 startColor{1.0f};                 // colour at birth
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f}; // colour at death (blended linearly over life)
    ParticleShape shape = ParticleShape::Sphere;
    glm::vec3 shapeSize{0.5f}; // see ParticleShape
    float coneAngle = 25.0f;   // degrees
    uint32_t seed = 1;         // the same seed gives the same particles

    // Reflected (ParticleEffect's fields in content); last, as it ends in private:.
    ENGINE_RECORD(ParticleSettings)
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSimulation {
public:
    explicit ParticleSimulation(const ParticleSettings& settings = {});

    const ParticleSettings& Settings() const { return m_settings; }
    void SetSettings(const ParticleSettings& settings) { m_settings = settings; }

    // Starts a cycle from its beginning (a burst fires on the next Update).
    void Play();
    // Stops emitting; with `clear` the living particles vanish too.
    void Stop(bool clear);
    // Emitting (a cycle is running).
    bool IsEmitting() const { return m_emitting; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return m_emitting || !m_particles.empty(); }

    // Advances by `dt` seconds with the emitter at `position`/`rotation` (world space).
    void Update(float dt, const glm::vec3& position, const glm::quat& rotation);

    const std::vector<Particle>& Particles() const { return m_particles; }
    // Colour and size of a particle now (over-life blends applied).
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

private:
    void Emit(int count, const glm::vec3& position, const glm::quat& rotation);
    float Random01();

    ParticleSettings m_settings;
    std::vector<Particle> m_particles;
    bool m_emitting = false;
    bool m_burstPending = false;
    float m_cycleTime = 0.0f;
    float m_rateCarry = 0.0f;
    uint32_t m_rng = 1;
};

} // namespace engine
