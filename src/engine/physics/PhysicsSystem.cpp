/*
 * Runs the physics part of a frame for one engine World. Colliders and movers register while they
 * are enabled. FixedStep syncs the bodies to their objects, walks the movers, steps the collision
 * world and hands the enter and exit events to the components on both sides. Lists and body user
 * data hold Ref handles, which are resolved again at each use because handlers may destroy
 * objects. m_synced spares repeated ray casts a second full sync until the next frame or step
 * clears it.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SlotList.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerPool.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/Collider.h"

// Settings read here.
ENGINE_CONFIG_FLOAT("physics.fixedDeltaTime", 0.0001, 1.0);

namespace engine {

namespace {

constexpr int MOVER_GRAIN = 64; // movers per range handed to a worker when their requests are made

// Packs the handle into 64 bits, serial above slot index: serial 3 and slot 5 give
// 0x0000000300000005. RefOf splits it the same way, so the two must change together.
uint64_t UserDataOf(const Collider* c) { return (static_cast<uint64_t>(c->Serial()) << 32) | c->SlotIndex(); }

Ref<Collider> RefOf(uint64_t user) {
    return Ref<Collider>::FromRaw(static_cast<uint32_t>(user & 0xFFFFFFFFu), static_cast<uint32_t>(user >> 32));
}

} // namespace

PhysicsSystem::PhysicsSystem() {
    // Without the setting, the step length that Time already has stays in force.
    if (Config::Has("physics.fixedDeltaTime")) {
        const float step = Config::GetFloat("physics.fixedDeltaTime", 0.02f);
        if (step > 0.0f)
            Time::SetFixedDeltaTime(step);
        else
            Log::Warning("physics.fixedDeltaTime must be positive; keeping " + std::to_string(Time::FixedDeltaTime()));
    }
}

PhysicsSystem* PhysicsSystem::Get() {
    World* w = World::TryCurrent();
    return w ? w->GetSystem<PhysicsSystem>() : nullptr;
}

Collider* PhysicsSystem::ColliderOf(BodyId body) const {
    if (!m_world.IsAlive(body)) return nullptr;
    Collider* c = RefOf(m_world.GetUserData(body)).Get();
    return (c && !c->IsDestroying()) ? c : nullptr;
}

std::vector<Collider*> PhysicsSystem::Colliders() const {
    std::vector<Collider*> out;
    out.reserve(m_colliders.size());
    for (const Ref<Collider>& r : m_colliders)
        if (Collider* c = r.Get()) out.push_back(c);
    return out;
}

void PhysicsSystem::Add(Collider* c) {
    // An index of 0 or more means registered. A second body for the same collider would leave the
    // first one without an owner.
    if (c->m_systemIndex >= 0) return;
    glm::vec3 pos;
    glm::quat rot;
    ShapeDesc shape;
    c->WorldPose(pos, rot, shape);
    BodyDesc d;
    d.shape = shape;
    d.position = pos;
    d.rotation = rot;
    d.layer = c->GetGameObject()->Layer();
    d.isTrigger = c->isTrigger;
    d.isStatic = c->isStatic;
    d.enabled = c->BodyEnabled();
    d.userData = UserDataOf(c);
    c->m_body = m_world.CreateBody(d);
    // Records exactly what the body was created with, so the next SyncBody pushes only later
    // changes.
    c->m_syncedPos = pos;
    c->m_syncedRot = rot;
    c->m_syncedShape = shape;
    c->m_syncedLayer = d.layer;
    c->m_syncedTrigger = d.isTrigger;
    c->m_syncedStatic = d.isStatic;
    c->m_syncedEnabled = d.enabled;
    AddPlaced(m_colliders, c, &Collider::m_systemIndex);
}

void PhysicsSystem::Remove(Collider* c) {
    if (c->m_systemIndex < 0) return;
    m_world.DestroyBody(c->m_body);
    c->m_body = BodyId{};
    RemovePlaced(m_colliders, c, &Collider::m_systemIndex);
}

void PhysicsSystem::AddMover(CapsuleMover* m) { AddPlaced(m_movers, m, &CapsuleMover::m_moverIndex); }

void PhysicsSystem::RemoveMover(CapsuleMover* m) { RemovePlaced(m_movers, m, &CapsuleMover::m_moverIndex); }

// Works in three stages: build a request per live mover, move them as one batch, then write the
// results back to the objects and bodies.
void PhysicsSystem::MoveMovers(float dt) {
    // Each mover's request from its pose (read only, each writes its own entry: in parallel),
    // then the live ones together.
    const int count = static_cast<int>(m_movers.size());
    // A null entry marks a mover that was skipped. Its slot in m_requests may still hold data from
    // an earlier step, so the compaction below has to drop both together.
    m_moving.assign(m_movers.size(), nullptr);
    m_requests.resize(m_movers.size());
    WorkerPool::Shared().ParallelFor(count, MOVER_GRAIN, [&](int begin, int end, int) {
        for (int i = begin; i < end; ++i) {
            CapsuleMover* m = m_movers[static_cast<size_t>(i)].Get();
            if (!m || !m->IsLive()) continue;
            glm::vec3 centre;
            glm::quat rot;
            ShapeDesc shape;
            m->WorldPose(centre, rot, shape);
            CharacterMoveRequest& q = m_requests[static_cast<size_t>(i)];
            q.position = centre;
            // Gravity changes the speed before the displacement is taken from it. From rest, with
            // -9.81 and a step of 0.02 s, the speed becomes -0.1962 and the vertical move
            // -0.003924, so a standing mover also asks for a small drop each step.
            m->m_verticalSpeed += m->gravity * dt;
            q.delta = {m->m_wanted.x * dt, m->m_verticalSpeed * dt, m->m_wanted.z * dt};
            q.settings = m->MoveSettings(shape, m_world);
            q.self = m->Body();
            m_moving[static_cast<size_t>(i)] = m;
        }
    });
    // Closes the gaps in place and keeps the order. The write index is never ahead of the read
    // index, so no unread entry is overwritten: with entries 0 and 2 live, entry 2 moves to 1.
    size_t live = 0;
    for (size_t i = 0; i < m_moving.size(); ++i) {
        if (!m_moving[i]) continue;
        m_moving[live] = m_moving[i];
        m_requests[live] = m_requests[i];
        ++live;
    }
    m_moving.resize(live);
    m_requests.resize(live);
    if (m_moving.empty()) return;
    m_results.resize(m_requests.size());
    m_world.MoveCharacters(m_requests, m_results);
    // Each mover writes back only its own object, as the navigation agents do, and works out
    // its new pose (in parallel); the bodies then follow on this thread.
    m_poses.resize(m_moving.size());
    WorkerPool::Shared().ParallelFor(static_cast<int>(m_moving.size()), MOVER_GRAIN, [&](int begin, int end, int) {
        for (int i = begin; i < end; ++i) {
            CapsuleMover* m = m_moving[static_cast<size_t>(i)];
            const CharacterMoveResult& res = m_results[static_cast<size_t>(i)];
            const glm::vec3 moved = res.position - m_requests[static_cast<size_t>(i)].position;
            Transform* t = m->GetTransform();
            t->SetPosition(t->Position() + moved);
            m->m_flags = res.flags;
            m->m_grounded = res.Grounded();
            // Standing stops the fall; a ceiling stops the rise.
            if (m->m_grounded && m->m_verticalSpeed < 0.0f) m->m_verticalSpeed = 0.0f;
            // Without this a mover would hang under the ceiling until gravity had used up its
            // rising speed.
            if ((res.flags & COLLIDED_ABOVE) && m->m_verticalSpeed > 0.0f) m->m_verticalSpeed = 0.0f;
            m->m_velocity = moved / dt;
            Pose& pose = m_poses[static_cast<size_t>(i)];
            m->WorldPose(pose.position, pose.rotation, pose.shape);
        }
    });
    // Syncing a body changes lists shared by the whole collision world, such as the stale list, so
    // it stays out of the parallel part.
    for (size_t i = 0; i < m_moving.size(); ++i)
        m_moving[i]->SyncBody(m_world, m_poses[i].position, m_poses[i].rotation, m_poses[i].shape);
}

void PhysicsSystem::SyncAll(bool forStep) {
    for (const Ref<Collider>& r : m_colliders)
        if (Collider* c = r.Get(); c && !(forStep && c->MovedByStep())) c->SyncBody(m_world);
    // A sync for the step leaves out the movers, so it does not count as complete for ray casts.
    m_synced = !forStep;
}

void PhysicsSystem::SyncForQuery() {
    if (!m_synced) SyncAll();
}

void PhysicsSystem::BeginFrame() {
    m_synced = false;
    m_frameStepMs = 0.0;
}

void PhysicsSystem::FixedStep(float dt) {
    const auto started = std::chrono::steady_clock::now();
    // Must come before MoveMovers, so that the movers walk against level geometry where it stands
    // now.
    SyncAll(true);
    MoveMovers(dt);
    // Handlers may add or remove colliders, which must not disturb the list being delivered.
    const std::vector<TriggerEvent> events = m_world.Step();
    for (const TriggerEvent& e : events) {
        const Ref<Collider> a = RefOf(e.userA);
        const Ref<Collider> b = RefOf(e.userB);
        // Each side is told about the other. The second call resolves both handles afresh, since
        // handlers in the first may have destroyed either object.
        Dispatch(a, b, e.enter);
        Dispatch(b, a, e.enter);
    }
    // Handlers may have moved things.
    m_synced = false;
    m_frameStepMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Calls the trigger handler on each enabled component of self's object, and stops as soon as
// either collider or the object is going away.
void PhysicsSystem::Dispatch(Ref<Collider> self, Ref<Collider> other, bool enter) {
    Collider* s = self.Get();
    if (!s || s->IsDestroying()) return;
    GameObject* go = s->GetGameObject();
    if (go->IsDestroying() || !go->ActiveInTree()) return;
    // Handlers may add or remove components, so the loop runs over a copy of handles and not over
    // the object's own list.
    std::vector<Ref<Component>> targets;
    targets.reserve(go->Components().size());
    for (const auto& c : go->Components()) targets.emplace_back(c.get());
    World& world = World::Current();
    for (const Ref<Component>& r : targets) {
        // Every earlier handler may have destroyed or switched off either side.
        Collider* o = other.Get();
        if (!o || o->IsDestroying() || go->IsDestroying() || !go->ActiveInTree()) return;
        Component* c = r.Get();
        // Only this component is skipped; its siblings still get the event.
        if (!c || c->IsDestroying() || !c->Enabled()) continue;
        if (enter)
            world.SafeCall(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(o); });
        else
            world.SafeCall(c, "OnTriggerExit", [&] { c->OnTriggerExit(o); });
    }
}

ENGINE_SYSTEM(PhysicsSystem, 200);

} // namespace engine
