#pragma once
// PhysicsSystem: the physics world of one engine World and its frame slot. Each physics step
// (fixed, scaled time; Time::FixedDeltaTime, setting "physics.fixedDeltaTime", default 0.02 s)
// it moves every body to its object's transform, updates overlaps and delivers trigger
// enters and exits to the components of both objects; before that the capsule movers walk,
// all in one batch. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class CapsuleMover;
class Collider;

class PhysicsSystem : public System {
public:
    PhysicsSystem();
    // The system of the current world, or nullptr (no world, or systems not started).
    static PhysicsSystem* Get();

    // The collision world (bodies of every live collider).
    PhysicsWorld& Bodies() { return m_world; }
    // The collider a body belongs to, or nullptr. Valid for the current call only.
    Collider* ColliderOf(BodyId body) const;
    // Every live collider (for the navigation bake). Valid for the current call only.
    std::vector<Collider*> Colliders() const;

    // Brings all bodies up to their objects' transforms, once per frame; ray casts call it
    // so they see what moved since the last physics step.
    void SyncForQuery();

    void BeginFrame() override;
    void FixedStep(float dt) override;

    // Wall time of this frame's physics steps so far (movers included), ms (for benchmarks
    // and profiling).
    double FrameStepMs() const { return m_frameStepMs; }

    // Called by Collider when it becomes live / stops being live.
    void Add(Collider* collider);
    void Remove(Collider* collider);
    // Called by CapsuleMover when it becomes live / stops being live.
    void AddMover(CapsuleMover* mover);
    void RemoveMover(CapsuleMover* mover);

private:
    // Brings bodies up to their transforms; the step leaves out the movers it moves next.
    void SyncAll(bool forStep = false);
    // Walks every live mover by its wanted velocity and gravity over dt seconds.
    void MoveMovers(float dt);
    void Dispatch(Ref<Collider> self, Ref<Collider> other, bool enter);

    PhysicsWorld m_world;
    std::vector<Ref<Collider>> m_colliders;
    std::vector<Ref<CapsuleMover>> m_movers;
    // Scratch of MoveMovers, kept between steps.
    std::vector<CapsuleMover*> m_moving;
    std::vector<CharacterMoveRequest> m_requests;
    std::vector<CharacterMoveResult> m_results;
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        ShapeDesc shape;
    };
    std::vector<Pose> m_poses; // of the moved movers, for their bodies
    bool m_synced = false;
    double m_frameStepMs = 0.0;
};

} // namespace engine
