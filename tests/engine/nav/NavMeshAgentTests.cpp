// NavMeshAgent and the navigation surface baked from a World's static colliders.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CapsuleMover.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// A 40 x 40 static floor with a wall along z = 0 from x = -20 to 10, built by code.
class NavMeshAgentTest : public ::testing::Test {
protected:
    World world;

    void SetUp() override {
        // Sizes here are full extents. The floor's centre lies half its height below zero, which
        // puts its top at y = 0, and the wall leaves a gap between x = 10 and the floor's edge at
        // x = 20.
        Static("Floor", {0, -0.5f, 0}, {40, 1, 40});
        Static("Wall", {-5, 1.5f, 0}, {30, 3, 1});
    }

    // Static boxes are what the surface is baked from. Passing false for isStatic makes a box that
    // the bake should ignore.
    GameObject* Static(const char* name, glm::vec3 pos, glm::vec3 size, bool isStatic = true) {
        GameObject* g = world.CreateGameObject(name);
        g->GetTransform()->SetPosition(pos);
        auto* c = g->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsStatic(isStatic);
        return g;
    }

    // The capsule's centre is raised by 1 so that the object's own position is the point at its
    // feet, which lets pos be given as a place on the floor.
    NavMeshAgent* Agent(const char* name, glm::vec3 pos) {
        GameObject* g = world.CreateGameObject(name);
        g->GetTransform()->SetPosition(pos);
        auto* cap = g->AddComponent<CapsuleCollider>();
        cap->SetCenter({0, 1, 0});
        cap->SetIsTrigger(true);
        return g->AddComponent<NavMeshAgent>();
    }

    // The condition is tested before each frame, so it sees the starting state too, but it is not
    // called again after the last frame when time runs out. Callers therefore check the end state
    // themselves. The frame count is cut to a whole number, so rounding can make a run one frame
    // short.
    template <typename Done>
    void RunUntil(float seconds, Done done) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME) && !done(); ++i) world.RunFrame(FRAME);
    }
    void Run(float seconds) {
        RunUntil(seconds, [] { return false; });
    }
};

// Distance on the ground plane. Height is left out because the baked surface may lie slightly
// above or below the real floor.
float Flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

} // namespace

TEST_F(NavMeshAgentTest, DestinationSetOnCreationIsWalkedOnceTheSurfaceIsBuilt) {
    NavMeshAgent* a = Agent("Chaser", {0, 0, -5});
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_TRUE(a->SetDestination({0, 0, 5})) << "kept until the level's surface exists";
    EXPECT_TRUE(a->PathPending());
    Transform* t = a->GetTransform();
    bool crossed = false;
    glm::vec3 last = t->Position();
    RunUntil(20, [&] {
        const glm::vec3 now = t->Position();
        // A change of sign in z between two frames means the agent passed the wall's line. That is
        // allowed from x = 10 on, where the gap begins, and counts as a crossing to the left of
        // it.
        crossed = crossed || ((last.z < 0) != (now.z < 0) && now.x < 10.0f);
        last = now;
        return Flat(now, {0, 0, 5}) < 0.2f;
    });
    EXPECT_TRUE(NavMesh::IsBuilt());
    EXPECT_LT(Flat(t->Position(), {0, 0, 5}), 0.2f);
    EXPECT_NEAR(t->Position().y, 0.0f, 0.25f) << "on the floor's surface";
    EXPECT_FALSE(crossed) << "went round the wall";
    EXPECT_TRUE(a->HasPath());

    // Walking west at the end, so it faces roughly -x: the object turned to its path.
    a->SetDestination({-10, 0, 5});
    Run(1.5f);
    EXPECT_LT(t->Forward().x, -0.9f);
}

TEST_F(NavMeshAgentTest, StoppedWithZeroVelocityHaltsAndAReviveWalksFromTheStart) {
    NavMeshAgent* a = Agent("Chaser", {-15, 0, -5});
    // These few frames let the surface be built and the agent be placed on it, which the next
    // check relies on.
    Run(0.1f);
    ASSERT_TRUE(a->IsOnNavMesh());
    ASSERT_TRUE(a->SetDestination({15, 0, -5}));
    Run(2);
    ASSERT_GT(glm::length(a->Velocity()), 3.0f);

    // Stop on the spot, as a chaser does when it catches the player.
    a->SetIsStopped(true);
    // Both calls are needed for a halt on the spot: the stop flag alone would let the agent glide
    // on with the speed it still has.
    a->SetVelocity(glm::vec3(0));
    const glm::vec3 held = a->GetTransform()->Position();
    Run(1);
    EXPECT_LT(glm::distance(a->GetTransform()->Position(), held), 1e-3f);

    // Revive: agent off, object back at its start, agent on, moving again.
    a->SetEnabled(false);
    EXPECT_FALSE(a->IsOnNavMesh());
    // The object is moved while the agent is off, so that switching it on places it on the surface
    // at the new position.
    a->GetTransform()->SetPosition({-15, 0, -10});
    a->SetEnabled(true);
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_LT(Flat(a->GetTransform()->Position(), {-15, 0, -10}), 0.1f);
    a->SetIsStopped(false);
    ASSERT_TRUE(a->SetDestination({15, 0, -10}));
    Run(1);
    EXPECT_GT(a->GetTransform()->Position().x, -14.0f);
    EXPECT_LT(std::abs(a->GetTransform()->Position().z + 10.0f), 0.3f);

    // Moving the object by code while the agent is on: it carries on from the new place.
    a->GetTransform()->SetPosition({15, 0, 10});
    ASSERT_TRUE(a->SetDestination({15, 0, 15}));
    Run(3);
    EXPECT_LT(Flat(a->GetTransform()->Position(), {15, 0, 15}), 0.3f);
}

TEST_F(NavMeshAgentTest, SceneLoadBakesFromStaticCollidersOnly) {
    // A moving box is no obstacle for the surface; a static one is.
    Static("Crate", {10, 1, -10}, {4, 2, 4}, false);
    Static("Pillar", {-10, 1, -10}, {4, 2, 4}, true);
    LogCapture log;
    world.NotifySceneLoaded(2);
    // A scene load without agents skips the bake. The same call builds the surface once an agent
    // exists.
    EXPECT_FALSE(NavMesh::IsBuilt()) << "no agents: nothing to build for";
    EXPECT_EQ(log.Count("navigation surface"), 0);

    Agent("Chaser", {0, 0, -5});
    world.NotifySceneLoaded(2);
    ASSERT_TRUE(NavMesh::IsBuilt());
    EXPECT_EQ(log.Count("navigation surface:"), 1);
    ASSERT_TRUE(NavMesh::SamplePosition({10, 0, -10}, 0.5f).has_value()) << "under the moving crate";
    // The pillar covers x and z from -12 to -8, so the nearest open floor is at least 2 units from
    // its centre, beyond the reach of a 0.5 search.
    EXPECT_FALSE(NavMesh::SamplePosition({-10, 0, -10}, 0.5f).has_value()) << "inside the pillar";

    const NavPath path = NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // Touching the wall's own corners would give about 22.9, so a length above 23 also shows that
    // the path keeps clear of them.
    EXPECT_GT(path.Length(), 23.0f) << "round the wall";
}

TEST_F(NavMeshAgentTest, AgentsOffTheSurfaceWarnOnceAndRefuseDestinations) {
    NavMeshAgent* onFloor = Agent("Chaser", {0, 0, -5});
    Run(0.1f);
    ASSERT_TRUE(onFloor->IsOnNavMesh());
    // The capture starts after the surface exists and the first agent stands on it, so the warning
    // counted below comes from the lost agent.
    LogCapture log;
    NavMeshAgent* a = Agent("Lost", {0, 30, 0});
    Run(0.2f);
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, 5}));
    EXPECT_FALSE(a->SetDestination({0, 0, 5}));
    // A dozen frames and two refused destinations together leave one warning, not one for each
    // attempt.
    EXPECT_EQ(log.Count("not near the navigation surface"), 1);
    EXPECT_FALSE(onFloor->SetDestination({500, 0, 0})) << "no surface near the target";
}

TEST_F(NavMeshAgentTest, AgentMovedByPhysicsFallsThenWalksRoundTheWallAndFollowsRespawns) {
    Time::SetFixedDeltaTime(FRAME); // one physics step per frame
    GameObject* g = world.CreateGameObject("Chaser");
    g->GetTransform()->SetPosition({-10, 3, -10}); // in the air
    auto* mover = g->AddComponent<CapsuleMover>();
    mover->SetCenter({0, 0.9f, 0});
    mover->SetRadius(0.4f);
    mover->SetHeight(1.8f);
    auto* agent = g->AddComponent<NavMeshAgent>();
    agent->SetRadius(0.4f);
    agent->SetSpeed(4.0f);
    agent->SetMovedByPhysics(true);
    ASSERT_TRUE(agent->SetDestination({-10, 0, 10}));
    Transform* t = g->GetTransform();

    world.RunFrame(FRAME);
    EXPECT_GT(t->Position().y, 2.9f) << "the agent does not snap a mover onto the surface";
    RunUntil(1.0f, [&] { return mover->IsGrounded(); });
    EXPECT_TRUE(mover->IsGrounded());
    EXPECT_NEAR(t->Position().y, 0.02f, 1e-3f) << "lands on the floor, a skin above it";

    // Round the end of the wall at x = 10 and back: about 43 units at 4 units a second.
    float nearestWall = 1e9f;
    RunUntil(16.0f, [&] {
        const glm::vec3 p = t->Position();
        if (p.x > -20.0f && p.x < 10.0f) nearestWall = std::min(nearestWall, std::abs(p.z) - 0.5f - 0.4f);
        return glm::distance(p, glm::vec3(-10, 0.02f, 10)) < 0.3f;
    });
    EXPECT_LT(glm::distance(t->Position(), glm::vec3(-10, 0.02f, 10)), 0.3f);
    EXPECT_GT(nearestWall, -1e-3f) << "the capsule never enters the wall";
    EXPECT_NEAR(t->Position().y, 0.02f, 1e-3f);

    // Code moves the object (a respawn): the agent goes with it and walks back from there.
    t->SetPosition({15, 0.02f, -15});
    world.RunFrame(FRAME);
    EXPECT_LT(glm::distance(agent->Destination(), glm::vec3(-10, 0, 10)), 0.3f) << "the destination is kept";
    RunUntil(2.0f, [] { return false; });
    EXPECT_LT(glm::distance(t->Position(), glm::vec3(15, 0.02f, -15)), 9.0f);
    EXPECT_GT(glm::distance(t->Position(), glm::vec3(15, 0.02f, -15)), 6.0f) << "walked on from the respawn";

    // Switching the agent off halts the mover where it stands.
    agent->SetEnabled(false);
    world.RunFrame(FRAME);
    const glm::vec3 halted = t->Position();
    RunUntil(0.5f, [] { return false; });
    EXPECT_LT(glm::distance(t->Position(), halted), 1e-4f);
}
