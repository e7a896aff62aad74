/*
 * Ties an object to one agent of the NavSystem's crowd and keeps the two in the same place.
 * BeforeStep tells the crowd where the object stands, or adds the agent if it has none; AfterStep
 * carries the crowd's result back, either by writing the transform or by giving the CapsuleMover a
 * velocity. Settings, stop flag and destination are also stored in the component, so Place can
 * replay them on a newly added agent. The crowd works with points on the surface and the object's
 * origin sits baseOffset above them, so positions are shifted when they cross over.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/CapsuleMover.h"

namespace engine {

namespace {

constexpr float TELEPORT_EPSILON = 1.0e-3f;
// A mover is pulled back onto the surface at most this many times the agent's top speed.
constexpr float MOVER_CATCH_UP = 2.0f;
const glm::vec3 UP{0.0f, 1.0f, 0.0f};

// Null while there is no navigation system or it has no crowd, so callers test the result before
// using it.
NavCrowd* CrowdOf() {
    NavSystem* sys = NavSystem::Get();
    return sys ? sys->Crowd() : nullptr;
}

} // namespace

NavAgentParams NavMeshAgent::Params() const {
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    p.speed = speed;
    p.acceleration = acceleration;
    p.stoppingDistance = stoppingDistance;
    p.avoidance = static_cast<NavAvoidance>(obstacleAvoidanceType);
    p.crowding = Crowding();
    return p;
}

// The setters store their field first, because Params reads the fields. Without a placed agent
// nothing is sent; Place passes the same fields when it adds one.
void NavMeshAgent::PushParams() {
    if (NavCrowd* crowd = CrowdOf(); crowd && m_id.IsSet()) crowd->SetParams(m_id, Params());
}

void NavMeshAgent::SetSpeed(float v) {
    speed = v;
    PushParams();
}
void NavMeshAgent::SetAcceleration(float v) {
    acceleration = v;
    PushParams();
}
void NavMeshAgent::SetStoppingDistance(float v) {
    stoppingDistance = v;
    PushParams();
}
void NavMeshAgent::SetRadius(float v) {
    radius = v;
    PushParams();
}
void NavMeshAgent::SetHeight(float v) {
    height = v;
    PushParams();
}
void NavMeshAgent::SetObstacleAvoidance(NavAvoidance quality) {
    obstacleAvoidanceType = static_cast<int>(quality);
    PushParams();
}

void NavMeshAgent::SetCrowding(NavCrowding mode) {
    crowding = static_cast<int>(mode);
    PushParams();
}

void NavMeshAgent::SetMovedByPhysics(bool on) {
    // After the switch AfterStep hands the mover no more velocities, so zero has to be the last
    // one it gets.
    if (movedByPhysics && !on) HaltMover();
    movedByPhysics = on;
}

CapsuleMover* NavMeshAgent::Mover() {
    if (!movedByPhysics) return nullptr;
    CapsuleMover* m = m_mover.Get();
    // The component is looked up again only when the cached reference is empty or its mover is
    // being destroyed.
    if (!m || m->IsDestroying()) {
        m = GetComponent<CapsuleMover>();
        m_mover = Ref<CapsuleMover>(m);
        if (!m && !m_warnedNoMover)
            Log::Warning("NavMeshAgent: '" + GetGameObject()->Path() +
                             "' is to be moved by physics but has no CapsuleMover; the agent moves it",
                         GetGameObject());
        // Finding a mover clears the flag, so losing it later warns once more.
        m_warnedNoMover = !m;
    }
    return (m && m->IsLive()) ? m : nullptr;
}

// Uses the cached reference instead of Mover(), so it neither searches nor warns and still works
// when movedByPhysics is off.
void NavMeshAgent::HaltMover() {
    if (CapsuleMover* m = m_mover.Get(); m && !m->IsDestroying()) m->SetWantedVelocity(glm::vec3(0.0f));
}

bool NavMeshAgent::Place(NavCrowd& crowd) {
    // Calling this for a living agent changes nothing; a dead id falls through and is replaced.
    if (m_id.IsSet() && crowd.IsAlive(m_id)) return true;
    Transform* t = GetTransform();
    // With baseOffset 1 and the object at height 3, the agent is added near height 2.
    m_id = crowd.AddAgent(t->Position() - UP * baseOffset, Params());
    if (!m_id.IsSet()) {
        if (!m_warnedOffSurface)
            Log::Warning("NavMeshAgent: '" + GetGameObject()->Path() + "' is not near the navigation surface",
                         GetGameObject());
        // BeforeStep tries again at each step, so without this flag the warning would repeat each
        // time.
        m_warnedOffSurface = true;
        return false;
    }
    m_warnedOffSurface = false;
    // The new agent knows nothing of a stop or destination set before it existed, so both are
    // handed over here.
    crowd.SetStopped(m_id, m_stopped);
    if (m_hasDestination) crowd.SetDestination(m_id, m_destination);
    // A mover keeps the object where it is (in the air it falls); the agent follows it.
    if (Mover()) return true;
    m_written = crowd.Position(m_id) + UP * baseOffset;
    t->SetPosition(m_written);
    return true;
}

void NavMeshAgent::Unplace() {
    if (NavCrowd* crowd = CrowdOf(); crowd && m_id.IsSet()) crowd->RemoveAgent(m_id);
    // Cleared even when the crowd is already gone, so no old id is left behind.
    m_id = NavAgentId{};
    HaltMover();
}

void NavMeshAgent::OnEnable() {
    NavSystem* sys = NavSystem::Get();
    if (!sys) return;
    sys->Add(this);
    if (NavCrowd* crowd = sys->Crowd()) Place(*crowd);
}

void NavMeshAgent::OnDisable() {
    Unplace();
    // The destination is dropped but m_stopped is kept, so an agent enabled again is still
    // stopped.
    m_hasDestination = false;
    if (NavSystem* sys = NavSystem::Get()) sys->Remove(this);
}

bool NavMeshAgent::FollowMover(NavCrowd& crowd) {
    if (!movedByPhysics || !m_id.IsSet() || !crowd.IsAlive(m_id)) return false;
    // Reads the cached mover directly, since Mover() may search for the component and write to the
    // log.
    const CapsuleMover* m = m_mover.Get();
    if (!m || m->IsDestroying() || !m->IsLive()) return false;
    crowd.Follow(m_id, GetTransform()->Position() - UP * baseOffset);
    return true;
}

void NavMeshAgent::BeforeStep(NavCrowd& crowd) {
    if (!m_id.IsSet() || !crowd.IsAlive(m_id)) {
        // Until a surface is near, the mover is held at zero sideways velocity instead of keeping
        // its last one.
        if (!Place(crowd)) HaltMover();
        return;
    }
    const glm::vec3 p = GetTransform()->Position();
    if (Mover()) {
        crowd.Follow(m_id, p - UP * baseOffset);
        return;
    }
    // Code moved the object (a respawn): the agent goes where the object now is.
    if (glm::distance(p, m_written) > TELEPORT_EPSILON) {
        // If no surface is near, the agent stays where it was and the next AfterStep puts the
        // object back there.
        if (crowd.Warp(m_id, p - UP * baseOffset)) m_written = p;
    }
}

void NavMeshAgent::AfterStep(const NavCrowd& crowd, float dt) {
    if (!m_id.IsSet() || !crowd.IsAlive(m_id)) return;
    Transform* t = GetTransform();
    if (CapsuleMover* mover = Mover()) {
        // Towards where the agent now stands, sideways only: the ground and gravity decide the height.
        glm::vec3 v = (crowd.Position(m_id) + UP * baseOffset - t->Position()) / dt;
        v.y = 0.0f;
        const float most = MOVER_CATCH_UP * std::max(speed, 0.0f);
        const float len = glm::length(v);
        // With speed 3.5 the cap is 7: a gap of 0.1 at dt 0.02 gives 5 and passes, a gap of 0.2
        // gives 10 and is scaled to 7. The cap is never negative, so len is above zero when it
        // divides.
        if (len > most) v *= most / len;
        mover->SetWantedVelocity(v);
    } else {
        m_written = crowd.Position(m_id) + UP * baseOffset;
        t->SetPosition(m_written);
    }
    if (!updateRotation) return;
    const glm::vec3 v = crowd.Velocity(m_id);
    // Below 0.1 units per second sideways the direction means little, so the object keeps its
    // facing.
    if (v.x * v.x + v.z * v.z < 0.01f) return;
    const float want = std::atan2(v.x, v.z);
    const glm::vec3 f = t->Forward();
    const float have = std::atan2(f.x, f.z);
    // Wraps the difference to the shorter way round: from -170 to 170 degrees is 340, which
    // becomes -20.
    float diff = std::remainder(want - have, 2.0f * glm::pi<float>());
    // At 120 degrees per second and dt 0.02 this allows 2.4 degrees, so that turn goes from -170
    // to -172.4 in this step.
    const float maxTurn = glm::radians(angularSpeed) * dt;
    if (std::abs(diff) > maxTurn) diff = std::copysign(maxTurn, diff);
    // The rotation is rebuilt from the heading alone, so any pitch or roll is lost.
    t->SetRotation(glm::angleAxis(have + diff, UP));
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    NavSystem* sys = NavSystem::Get();
    NavCrowd* crowd = sys ? sys->Crowd() : nullptr;
    if (crowd && m_id.IsSet() && crowd->IsAlive(m_id)) {
        // A refusal leaves the stored destination as it was, in step with the crowd.
        if (!crowd->SetDestination(m_id, target)) return false;
        m_destination = target;
        m_hasDestination = true;
        return true;
    }
    // Before the level's surface is built the destination waits for it.
    if (sys && !crowd && sys->BakePending() && IsLive()) {
        // Stored as given; true here does not yet mean that a surface is near the target.
        m_destination = target;
        m_hasDestination = true;
        return true;
    }
    if (!m_warnedOffSurface)
        Log::Warning(
            "NavMeshAgent.SetDestination on '" + GetGameObject()->Path() + "', which is not on a navigation surface",
            GetGameObject());
    m_warnedOffSurface = true;
    return false;
}

glm::vec3 NavMeshAgent::Destination() const {
    if (NavCrowd* crowd = CrowdOf(); crowd && m_id.IsSet() && crowd->IsAlive(m_id))
        return crowd->HasDestination(m_id) ? crowd->Destination(m_id) + UP * baseOffset : GetTransform()->Position();
    return m_hasDestination ? m_destination : GetTransform()->Position();
}

void NavMeshAgent::ResetPath() {
    m_hasDestination = false;
    if (NavCrowd* crowd = CrowdOf(); crowd && m_id.IsSet()) crowd->ResetPath(m_id);
}

bool NavMeshAgent::HasPath() const {
    NavCrowd* crowd = CrowdOf();
    return crowd && m_id.IsSet() && crowd->HasDestination(m_id) && !crowd->PathPending(m_id);
}

bool NavMeshAgent::PathPending() const {
    if (NavCrowd* crowd = CrowdOf(); crowd && m_id.IsSet() && crowd->IsAlive(m_id)) return crowd->PathPending(m_id);
    // An agent not yet placed counts a stored destination as pending, as no search can have begun.
    return m_hasDestination;
}

float NavMeshAgent::RemainingDistance() const {
    if (NavCrowd* crowd = CrowdOf(); crowd && m_id.IsSet() && crowd->IsAlive(m_id))
        return crowd->RemainingDistance(m_id);
    // Infinity keeps a waiting agent from looking as if it had arrived.
    return m_hasDestination ? std::numeric_limits<float>::infinity() : 0.0f;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    // Stored even without an agent, for Place to apply later.
    m_stopped = stopped;
    if (NavCrowd* crowd = CrowdOf(); crowd && m_id.IsSet()) crowd->SetStopped(m_id, stopped);
}

glm::vec3 NavMeshAgent::Velocity() const {
    NavCrowd* crowd = CrowdOf();
    return (crowd && m_id.IsSet()) ? crowd->Velocity(m_id) : glm::vec3(0.0f);
}

void NavMeshAgent::SetVelocity(const glm::vec3& velocity) {
    if (NavCrowd* crowd = CrowdOf(); crowd && m_id.IsSet()) crowd->SetVelocity(m_id, velocity);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    NavCrowd* crowd = CrowdOf();
    if (!crowd || !IsLive()) return false;
    Transform* t = GetTransform();
    if (m_id.IsSet() && crowd->IsAlive(m_id)) {
        if (!crowd->Warp(m_id, position - UP * baseOffset)) return false;
        // Reads back the snapped point; recording it keeps BeforeStep from taking this write for a
        // move by other code.
        m_written = crowd->Position(m_id) + UP * baseOffset;
        t->SetPosition(m_written);
        return true;
    }
    // Place reads the transform, so the object moves first, and it stays there even if Place
    // fails.
    t->SetPosition(position);
    return Place(*crowd);
}

bool NavMeshAgent::IsOnNavMesh() const {
    NavCrowd* crowd = CrowdOf();
    return crowd && m_id.IsSet() && crowd->IsAlive(m_id);
}

NavPath NavMeshAgent::CalculatePath(const glm::vec3& target) const {
    NavSystem* sys = NavSystem::Get();
    // An empty NavPath has the status Invalid.
    if (!sys || !sys->Surface()) return {};
    return sys->Surface()->FindPath(GetTransform()->Position() - UP * baseOffset, target);
}

} // namespace engine

// Only the settings are listed; running state such as the agent id, destination and stop flag is
// left out.
ENGINE_REFLECT(engine::NavMeshAgent) {
    Field("speed", &engine::NavMeshAgent::speed);
    Field("angularSpeed", &engine::NavMeshAgent::angularSpeed);
    Field("acceleration", &engine::NavMeshAgent::acceleration);
    Field("stoppingDistance", &engine::NavMeshAgent::stoppingDistance);
    Field("radius", &engine::NavMeshAgent::radius);
    Field("height", &engine::NavMeshAgent::height);
    Field("baseOffset", &engine::NavMeshAgent::baseOffset);
    Field("obstacleAvoidanceType", &engine::NavMeshAgent::obstacleAvoidanceType);
    Field("crowding", &engine::NavMeshAgent::crowding);
    Field("updateRotation", &engine::NavMeshAgent::updateRotation);
    Field("movedByPhysics", &engine::NavMeshAgent::movedByPhysics);
}
