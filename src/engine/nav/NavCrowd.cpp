#include "engine/nav/NavCrowd.h"
#include "engine/core/SlotList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "engine/core/Log.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/detail/NavSurfaceImpl.h"

namespace engine {

namespace {

// dtCrowd sizes every agent's corridor for this many polygons; a longer path would overflow it.
constexpr int CROWD_MAX_PATH = 256;
// How far from the surface agents are placed and destinations are snapped, units.
constexpr float SNAP_EXTENTS[3] = {2.0f, 4.0f, 2.0f};
// A target moved along the surface counts as reached when it lands this close, units.
constexpr float TARGET_SLIDE_TOLERANCE = 0.05f;

float Dist2D(const float* a, const float* b)
{
    const float dx = a[0] - b[0];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

float SaneFloat(float v, float lo, float fallback) { return std::isfinite(v) ? std::max(v, lo) : fallback; }

} // namespace

struct NavCrowd::Impl {
    struct Slot {
        uint32_t generation = 0;
        bool alive = false;
        int crowdIndex = -1;
        NavAgentParams params;
        bool hasDestination = false;
        float destination[3] = {0, 0, 0};
        dtPolyRef destinationRef = 0;
        bool stopped = false;
        bool holding = false;  // within the stopping distance of its destination
        bool queued = false;   // waiting for a path search
    };

    const NavSurface::Impl& nav;
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;
    int capacity = 0;
    int pathsPerUpdate = 32;
    float maxRadius = 1.0f;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::deque<uint32_t> pathQueue;
    int live = 0;

    explicit Impl(const NavSurface& surface) : nav(surface.Internal()) {}

    ~Impl()
    {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    Slot* Get(NavAgentId id)
    {
        if (id.index >= slots.size()) return nullptr;
        Slot& s = slots[id.index];
        return (s.alive && s.generation == id.generation) ? &s : nullptr;
    }
    const Slot* Get(NavAgentId id) const { return const_cast<Impl*>(this)->Get(id); }

    dtCrowdAgent* Agent(const Slot& s) { return crowd->getEditableAgent(s.crowdIndex); }
    const dtCrowdAgent* Agent(const Slot& s) const { return crowd->getAgent(s.crowdIndex); }

    bool InitCrowd(int cap)
    {
        dtCrowd* next = dtAllocCrowd();
        if (!next || !next->init(cap, maxRadius, nav.mesh)) {
            dtFreeCrowd(next);
            return false;
        }
        // init gives every avoidance preset the same settings; make them rise in quality.
        const dtObstacleAvoidanceParams base = *next->getObstacleAvoidanceParams(0);
        struct Preset {
            unsigned char divs, rings, depth;
        };
        const Preset presets[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            dtObstacleAvoidanceParams p = base;
            p.velBias = 0.5f;
            p.adaptiveDivs = presets[i].divs;
            p.adaptiveRings = presets[i].rings;
            p.adaptiveDepth = presets[i].depth;
            next->setObstacleAvoidanceParams(i, &p);
        }
        dtFreeCrowd(crowd);
        crowd = next;
        capacity = cap;
        return true;
    }

    static dtCrowdAgentParams ToDetour(const NavAgentParams& p)
    {
        dtCrowdAgentParams d;
        std::memset(&d, 0, sizeof(d));
        d.radius = p.radius;
        d.height = p.height;
        d.maxAcceleration = p.acceleration;
        d.maxSpeed = p.speed;
        d.collisionQueryRange = p.radius * 12.0f;
        d.pathOptimizationRange = p.radius * 30.0f;
        d.separationWeight = 2.0f;
        d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        if (p.avoidance != NavAvoidance::None) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        d.obstacleAvoidanceType = static_cast<unsigned char>(std::max(0, static_cast<int>(p.avoidance) - 1));
        d.queryFilterType = 0;
        return d;
    }

    static NavAgentParams Sanitise(NavAgentParams p)
    {
        p.radius = SaneFloat(p.radius, 0.01f, 0.5f);
        p.height = SaneFloat(p.height, 0.01f, 2.0f);
        p.speed = SaneFloat(p.speed, 0.0f, 3.5f);
        p.acceleration = SaneFloat(p.acceleration, 0.0f, 8.0f);
        p.stoppingDistance = SaneFloat(p.stoppingDistance, 0.0f, 0.0f);
        if (static_cast<int>(p.avoidance) < 0 || static_cast<int>(p.avoidance) > 4) p.avoidance = NavAvoidance::Medium;
        return p;
    }

    // Places a slot's agent into the crowd; grows the crowd when it is full.
    bool Place(uint32_t slotIndex, const float* pos)
    {
        Slot& s = slots[slotIndex];
        const dtCrowdAgentParams p = ToDetour(s.params);
        int idx = crowd->addAgent(pos, &p);
        if (idx < 0) {
            if (!Grow()) return false;
            idx = crowd->addAgent(pos, &p);
            if (idx < 0) return false;
        }
        s.crowdIndex = idx;
        return true;
    }

    // A bigger crowd with every agent carried over where it stands, moving as it was.
    bool Grow()
    {
        struct Carried {
            uint32_t slot;
            float pos[3];
            float vel[3];
        };
        std::vector<Carried> carried;
        for (uint32_t i = 0; i < slots.size(); ++i) {
            const Slot& s = slots[i];
            if (!s.alive || s.crowdIndex < 0) continue;
            const dtCrowdAgent* ag = Agent(s);
            Carried c{i, {}, {}};
            dtVcopy(c.pos, ag->npos);
            dtVcopy(c.vel, ag->vel);
            carried.push_back(c);
        }
        if (!InitCrowd(std::max(8, capacity * 2))) {
            Log::Error("NavCrowd: could not grow the crowd beyond " + std::to_string(capacity) + " agents");
            return false;
        }
        for (const Carried& c : carried) {
            Slot& s = slots[c.slot];
            s.crowdIndex = -1;
            if (!Place(c.slot, c.pos)) continue;
            dtCrowdAgent* ag = Agent(s);
            dtVcopy(ag->vel, c.vel);
            Resume(c.slot);
        }
        return true;
    }

    // Puts a slot's movement back into the crowd after the agent was re-created or stopped.
    void Resume(uint32_t slotIndex)
    {
        Slot& s = slots[slotIndex];
        if (s.stopped) {
            const float zero[3] = {0, 0, 0};
            crowd->requestMoveVelocity(s.crowdIndex, zero);
        } else if (s.hasDestination) {
            s.holding = false;
            Enqueue(slotIndex);
        }
    }

    void Enqueue(uint32_t slotIndex)
    {
        Slot& s = slots[slotIndex];
        if (s.queued) return;
        s.queued = true;
        pathQueue.push_back(slotIndex);
    }

    // Follows a moved destination by sliding the end of the current corridor along the
    // surface; far cheaper than a new search when the goal (a running player) moves a little.
    bool SlideTarget(Slot& s)
    {
        dtCrowdAgent* ag = Agent(s);
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial || ag->corridor.getPathCount() == 0)
            return false;
        if (!ag->corridor.moveTargetPosition(s.destination, query, &nav.filter)) return false;
        float target[3];
        dtVcopy(target, ag->corridor.getTarget());
        if (Dist2D(target, s.destination) > TARGET_SLIDE_TOLERANCE) return false;
        float h = target[1];
        if (dtStatusSucceed(query->getPolyHeight(ag->corridor.getLastPoly(), target, &h))) target[1] = h;
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, target);
        return true;
    }

    // Searches the whole path now and hands it to the agent, instead of DetourCrowd's own
    // request queue, whose small per-frame budget leaves a crowd that replans together
    // walking partial paths for many frames.
    void ApplyPath(Slot& s)
    {
        dtCrowdAgent* ag = Agent(s);
        if (!ag->active || ag->state == DT_CROWDAGENT_STATE_INVALID) return;
        dtPolyRef start = ag->corridor.getFirstPoly();
        if (!start) return;
        dtPolyRef polys[CROWD_MAX_PATH];
        int n = 0;
        const dtStatus st =
            query->findPath(start, s.destinationRef, ag->npos, s.destination, &nav.filter, polys, &n, CROWD_MAX_PATH);
        if (dtStatusFailed(st) || n == 0) {
            ag->targetState = DT_CROWDAGENT_TARGET_FAILED;
            return;
        }
        float end[3];
        dtVcopy(end, s.destination);
        const bool reached = polys[n - 1] == s.destinationRef;
        const bool truncated = !reached && n >= CROWD_MAX_PATH;
        if (!reached) query->closestPointOnPoly(polys[n - 1], s.destination, end, nullptr);
        ag->corridor.setCorridor(end, polys, n);
        ag->boundary.reset();
        ag->partial = !reached;
        if (truncated) {
            // Keep the real goal so the crowd replans once the corridor runs short.
            ag->targetRef = s.destinationRef;
            dtVcopy(ag->targetPos, s.destination);
        } else {
            ag->targetRef = polys[n - 1];
            dtVcopy(ag->targetPos, end);
        }
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->targetReplan = false;
        ag->targetReplanTime = 0.0f;
        ag->targetPathqRef = DT_PATHQ_INVALID;
        // The corners still lead to the old goal until the next crowd update.
        ag->ncorners = 0;
    }

    float Remaining(const Slot& s) const
    {
        if (!s.hasDestination) return 0.0f;
        const dtCrowdAgent* ag = Agent(s);
        if (s.holding) return Dist2D(ag->npos, s.destination);
        if (s.queued || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
        float len = 0.0f;
        const float* prev = ag->npos;
        for (int i = 0; i < ag->ncorners; ++i) {
            len += dtVdist(prev, &ag->cornerVerts[i * 3]);
            prev = &ag->cornerVerts[i * 3];
        }
        const bool atEnd = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
        if (!atEnd) len += dtVdist(prev, ag->targetPos);
        return len;
    }
};

NavCrowd::NavCrowd(const NavSurface& surface, int capacity, int pathsPerUpdate) : m_impl(std::make_unique<Impl>(surface))
{
    Impl& d = *m_impl;
    d.pathsPerUpdate = std::max(1, pathsPerUpdate);
    d.query = dtAllocNavMeshQuery();
    if (!d.query || dtStatusFailed(d.query->init(d.nav.mesh, 4096))) Log::Error("NavCrowd: path query init failed");
    if (!d.InitCrowd(std::max(1, capacity))) Log::Error("NavCrowd: crowd init failed");
}

NavCrowd::~NavCrowd() = default;

NavAgentId NavCrowd::AddAgent(glm::vec3 position, const NavAgentParams& params)
{
    Impl& d = *m_impl;
    float nearest[3];
    if (!d.crowd || !d.nav.Nearest(&position.x, SNAP_EXTENTS, nearest)) return {};
    const NavAgentParams p = Impl::Sanitise(params);
    if (p.radius > d.maxRadius) {
        // The neighbour grid is sized for the widest agent.
        d.maxRadius = p.radius;
        if (!d.Grow()) return {};
    }
    const uint32_t index = TakeSlot(d.slots, d.freeSlots);
    Impl::Slot& s = d.slots[index];
    const uint32_t gen = s.generation;
    s = Impl::Slot{};
    s.generation = gen;
    s.params = p;
    s.alive = true;
    if (!d.Place(index, nearest)) {
        s.alive = false;
        d.freeSlots.push_back(index);
        return {};
    }
    ++d.live;
    return NavAgentId{index, s.generation};
}

void NavCrowd::RemoveAgent(NavAgentId id)
{
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return;
    d.crowd->removeAgent(s->crowdIndex);
    s->alive = false;
    s->queued = false;
    ++s->generation;
    d.freeSlots.push_back(id.index);
    --d.live;
}

bool NavCrowd::IsAlive(NavAgentId id) const { return m_impl->Get(id) != nullptr; }

int NavCrowd::AgentCount() const { return m_impl->live; }

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params)
{
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return;
    s->params = Impl::Sanitise(params);
    if (s->params.radius > d.maxRadius) {
        d.maxRadius = s->params.radius;
        d.Grow();
        s = d.Get(id);
    }
    const dtCrowdAgentParams p = Impl::ToDetour(s->params);
    d.crowd->updateAgentParameters(s->crowdIndex, &p);
}

const NavAgentParams& NavCrowd::Params(NavAgentId id) const
{
    static const NavAgentParams none{};
    const Impl::Slot* s = m_impl->Get(id);
    return s ? s->params : none;
}

bool NavCrowd::SetDestination(NavAgentId id, glm::vec3 destination)
{
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return false;
    float nearest[3];
    const dtPolyRef ref = d.nav.Nearest(&destination.x, SNAP_EXTENTS, nearest);
    if (!ref) return false;
    s->hasDestination = true;
    dtVcopy(s->destination, nearest);
    s->destinationRef = ref;
    if (s->stopped) return true;
    dtCrowdAgent* ag = d.Agent(*s);
    if (s->holding) {
        if (Dist2D(ag->npos, nearest) <= s->params.stoppingDistance) return true;
        s->holding = false;
    }
    if (!s->queued && d.SlideTarget(*s)) return true;
    d.Enqueue(id.index);
    return true;
}

void NavCrowd::ResetPath(NavAgentId id)
{
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return;
    s->hasDestination = false;
    s->holding = false;
    s->queued = false;
    if (!s->stopped) d.crowd->resetMoveTarget(s->crowdIndex);
}

bool NavCrowd::HasDestination(NavAgentId id) const
{
    const Impl::Slot* s = m_impl->Get(id);
    return s && s->hasDestination;
}

glm::vec3 NavCrowd::Destination(NavAgentId id) const
{
    const Impl::Slot* s = m_impl->Get(id);
    if (!s) return glm::vec3(0.0f);
    if (!s->hasDestination) return Position(id);
    return {s->destination[0], s->destination[1], s->destination[2]};
}

bool NavCrowd::PathPending(NavAgentId id) const
{
    const Impl::Slot* s = m_impl->Get(id);
    return s && s->queued;
}

float NavCrowd::RemainingDistance(NavAgentId id) const
{
    const Impl::Slot* s = m_impl->Get(id);
    return s ? m_impl->Remaining(*s) : 0.0f;
}

void NavCrowd::SetStopped(NavAgentId id, bool stopped)
{
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s || s->stopped == stopped) return;
    s->stopped = stopped;
    s->holding = false;
    if (stopped) {
        s->queued = false;
        const float zero[3] = {0, 0, 0};
        d.crowd->requestMoveVelocity(s->crowdIndex, zero);
    } else if (s->hasDestination) {
        d.Enqueue(id.index);
    } else {
        d.crowd->resetMoveTarget(s->crowdIndex);
    }
}

bool NavCrowd::IsStopped(NavAgentId id) const
{
    const Impl::Slot* s = m_impl->Get(id);
    return s && s->stopped;
}

void NavCrowd::SetVelocity(NavAgentId id, glm::vec3 velocity)
{
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return;
    dtCrowdAgent* ag = d.Agent(*s);
    dtVcopy(ag->vel, &velocity.x);
    dtVcopy(ag->nvel, &velocity.x);
    dtVcopy(ag->dvel, &velocity.x);
}

glm::vec3 NavCrowd::Velocity(NavAgentId id) const
{
    const Impl::Slot* s = m_impl->Get(id);
    if (!s) return glm::vec3(0.0f);
    const float* v = m_impl->Agent(*s)->vel;
    return {v[0], v[1], v[2]};
}

glm::vec3 NavCrowd::Position(NavAgentId id) const
{
    const Impl::Slot* s = m_impl->Get(id);
    if (!s) return glm::vec3(0.0f);
    const float* p = m_impl->Agent(*s)->npos;
    return {p[0], p[1], p[2]};
}

bool NavCrowd::Warp(NavAgentId id, glm::vec3 position)
{
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return false;
    float nearest[3];
    if (!d.nav.Nearest(&position.x, SNAP_EXTENTS, nearest)) return false;
    // DetourCrowd has no teleport: the agent is re-created at the new place.
    d.crowd->removeAgent(s->crowdIndex);
    s->crowdIndex = -1;
    s->queued = false;
    s->holding = false;
    if (!d.Place(id.index, nearest)) {
        Log::Error("NavCrowd: agent lost while warping");
        s->alive = false;
        ++s->generation;
        d.freeSlots.push_back(id.index);
        --d.live;
        return false;
    }
    d.Resume(id.index);
    return true;
}

void NavCrowd::Update(float dt)
{
    Impl& d = *m_impl;
    if (!d.crowd || !(dt > 0.0f)) return;
    for (int served = 0; served < d.pathsPerUpdate && !d.pathQueue.empty();) {
        const uint32_t i = d.pathQueue.front();
        d.pathQueue.pop_front();
        Impl::Slot& s = d.slots[i];
        if (!s.alive || !s.queued) continue;
        s.queued = false;
        if (!s.hasDestination || s.stopped) continue;
        d.ApplyPath(s);
        ++served;
    }
    for (uint32_t i = 0; i < d.slots.size(); ++i) {
        Impl::Slot& s = d.slots[i];
        if (!s.alive || !s.hasDestination || s.stopped || s.queued) continue;
        dtCrowdAgent* ag = d.Agent(s);
        if (s.holding) {
            // Pushed away from the goal by the others: walk back.
            if (Dist2D(ag->npos, s.destination) > s.params.stoppingDistance + TARGET_SLIDE_TOLERANCE) {
                s.holding = false;
                d.Enqueue(i);
            }
        } else if (s.params.stoppingDistance > 0.0f && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                   d.Remaining(s) <= s.params.stoppingDistance) {
            s.holding = true;
            const float zero[3] = {0, 0, 0};
            d.crowd->requestMoveVelocity(s.crowdIndex, zero);
        }
    }
    d.crowd->update(dt, nullptr);
}

} // namespace engine
