// Particle emitters: play once or loop, burst plus steady rate, lifetime, colour over life.
#include "engine/render/ParticleSimulation.h"

#include <gtest/gtest.h>

namespace {

// Steps a particle simulation by hand and checks how many particles live, how they look and where
// they are. Nothing is alive until Play; after that one Update call both emits new particles and
// ages and moves the old ones. The emitter's position and rotation go into each Update, so no
// scene object is needed.
const glm::quat kIdentity(1, 0, 0, 0);

TEST(ParticleSimulation, PlayOnceBurstsThenDiesAfterTheLastLifetime) {
    engine::ParticleSettings s;
    s.duration = 0.5f;
    s.burstCount = 12;
    s.emissionRate = 20.0f;
    s.startLifetime = 1.0f;
    engine::ParticleSimulation sim(s);
    EXPECT_FALSE(sim.IsAlive());
    sim.Play();
    sim.Update(0.1f, {0, 0, 0}, kIdentity);
    EXPECT_EQ(sim.Particles().size(), 12u + 2u) << "the burst plus 0.1 s at 20 per second";
    // Five steps of 0.1 s fill the 0.5 s cycle: 0.5 * 20 gives 10 steady particles on top of the
    // burst's 12, and none has reached its 1 s lifetime yet.
    for (int i = 0; i < 4; ++i) sim.Update(0.1f, {0, 0, 0}, kIdentity);
    EXPECT_FALSE(sim.IsEmitting()) << "a cycle of 0.5 s without looping";
    EXPECT_EQ(sim.Particles().size(), 12u + 10u);
    sim.Update(0.55f, {0, 0, 0}, kIdentity);
    EXPECT_TRUE(sim.IsAlive()) << "the last ones were born at 0.5 s";
    sim.Update(0.5f, {0, 0, 0}, kIdentity);
    EXPECT_FALSE(sim.IsAlive());
}

TEST(ParticleSimulation, LoopingBurstsEveryCycleAndStopClears) {
    engine::ParticleSettings s;
    s.duration = 0.25f;
    s.looping = true;
    s.burstCount = 5;
    // Ten seconds outlasts the test, so no particle expires and the count shows the bursts alone.
    s.startLifetime = 10.0f;
    engine::ParticleSimulation sim(s);
    sim.Play();
    for (int i = 0; i < 10; ++i) sim.Update(0.1f, {0, 0, 0}, kIdentity);
    EXPECT_EQ(sim.Particles().size(), 5u * 4u)
        << "bursts at 0, 0.25, 0.5, 0.75 (and the one due at 1.0 fires next frame)";
    // Stop(false) ends emission but keeps living particles, so the burst due at 1.0 does not come.
    sim.Stop(false);
    sim.Update(0.1f, {0, 0, 0}, kIdentity);
    EXPECT_EQ(sim.Particles().size(), 20u);
    sim.Stop(true);
    EXPECT_FALSE(sim.IsAlive());
}

TEST(ParticleSimulation, ColourAndSizeBlendOverLifeAndMotionFollowsSpeedAndGravity) {
    engine::ParticleSettings s;
    s.burstCount = 1;
    s.startLifetime = 2.0f;
    s.startSpeed = 4.0f;
    s.gravity = 10.0f;
    s.shape = engine::ParticleShape::Box;
    s.shapeSize = glm::vec3(0.0f);
    s.startSize = 1.0f;
    s.endSizeScale = 3.0f;
    s.startColor = {1, 1, 1, 1};
    s.endColor = {0, 0, 1, 0};
    engine::ParticleSimulation sim(s);
    sim.Play();
    // A zero step fires the burst without ageing it; the 60 frames after it bring the particle to
    // 1 s of its 2 s life.
    sim.Update(0.0f, {1, 2, 3}, kIdentity);
    ASSERT_EQ(sim.Particles().size(), 1u);
    for (int frame = 0; frame < 60; ++frame) sim.Update(1.0f / 60.0f, {1, 2, 3}, kIdentity);
    const engine::Particle& p = sim.Particles()[0];
    const glm::vec4 halfway(0.5f, 0.5f, 1.0f, 0.5f);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(sim.ColorOf(p)[k], halfway[k], 1e-4f) << "half-way through its life, channel " << k;
    EXPECT_NEAR(sim.SizeOf(p), 2.0f, 1e-4f);
    // Box particles fly along the emitter's up axis and gravity bends them down: after a
    // second at frame rate they are near the thrown path (2 + 4 t - 10 t^2 / 2 at t = 1).
    EXPECT_NEAR(p.position.y, 1.0f, 0.15f);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-5f);
}

} // namespace
