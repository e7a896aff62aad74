#include "engine/nav/NavCrowd.h"
#include "engine/core/SlotList.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourObstacleAvoidance.h>

#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"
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
// Path searches per Update are at least one for every this many agents.
constexpr int CROWD_PER_SEARCH = 32;

float Dist2D(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

float SaneFloat(float v, float lo, float fallback) { return std::isfinite(v) ? std::max(v, lo) : fallback; }

// The crowd step. DetourCrowd's own update runs every agent through each stage on one thread;
// this one does the same stages (corridor, boundary, neighbours, corners, steering, avoidance,
// integration, collisions, moving along the surface) with the per-agent work of each stage
// spread over the worker pool. Within a stage an agent reads what the others wrote in the
// stages before and writes only itself, so the outcome does not depend on the threads.
constexpr int STEP_GRAIN = 32;              // agents per range handed to a worker
constexpr float TARGET_REPLAN_DELAY = 1.0f; // seconds before a short partial corridor is replanned
constexpr int CHECK_LOOKAHEAD = 10;         // polygons
constexpr float TOPOLOGY_OPT_TIME = 0.5f;   // seconds between topology optimisations of an agent
constexpr float COLLISION_RESOLVE_FACTOR = 0.7f;
constexpr int COLLISION_ITERATIONS = 4;
constexpr int QUERY_NODES = 512;       // search nodes of each worker's surface query
constexpr int PATH_QUERY_NODES = 4096; // and of its path search
// A destination followed by sliding the path's end gets a new full search, in turn with the
// others, once it has slid this far since the last one: the slid path trails where the goal
// went, a new one cuts across.
constexpr float REFRESH_SLIDE = 2.0f;
// Agents further than this from their goal (straight line) sample their avoidance only every
// FAR_AVOIDANCE_INTERVAL steps, in turns; in between they keep the correction the last sample
// made to their desired velocity. Near the goal, where the crowd packs, every step samples.
constexpr float FAR_AVOIDANCE_DISTANCE = 12.0f;
constexpr int FAR_AVOIDANCE_INTERVAL = 6;
constexpr float AVOID_TOI_WEIGHT = 1.0f;
constexpr float AVOID_HORIZON = 1.5f; // seconds
// A flowing agent's sampled velocity weighs keeping to the desired one twice DetourCrowd's
// default, and a collision ahead little and only within a short horizon: the collision stage
// keeps bodies apart, avoidance only has to turn it away from the ones it would meet.
constexpr float FLOW_DESIRED_WEIGHT = 4.0f;
constexpr float FLOW_TOI_WEIGHT = 0.3f;
constexpr float FLOW_HORIZON = 0.8f; // seconds
// Neighbours whose desired heading is within about 45 degrees of a flowing agent's own (cosine
// above this) are not avoided.
constexpr float SAME_HEADING_COS = 0.7f;
// Flowing bodies closer than this share of the sum of their radii get the whole collision push
// instead of the softer share: a packed crowd may squeeze together, not through each other.
constexpr float FLOW_COLLISION_CORE = 0.6f;
// Avoidance presets: four qualities for spreading agents, then the same four for flowing ones.
constexpr int FLOW_PRESETS = 4;

bool Flows(const dtCrowdAgent* ag) { return ag->params.obstacleAvoidanceType >= FLOW_PRESETS; }
// How hard agents push off their neighbours while steering; the collision stage still
// keeps them from overlapping.
constexpr float SEPARATION_WEIGHT = 0.5f;

// Agents binned by position on a uniform grid of the x-z plane, for neighbour searches.
class ProximityGrid {
public:
    void Build(const std::vector<const dtCrowdAgent*>& agents, float cellSize) {
        m_cell = cellSize;
        m_inv = 1.0f / cellSize;
        const size_t n = agents.size();
        m_cellOf.resize(n);
        if (n == 0) return;
        float minX = agents[0]->npos[0], minZ = agents[0]->npos[2], maxX = minX, maxZ = minZ;
        for (const dtCrowdAgent* a : agents) {
            minX = std::min(minX, a->npos[0]);
            maxX = std::max(maxX, a->npos[0]);
            minZ = std::min(minZ, a->npos[2]);
            maxZ = std::max(maxZ, a->npos[2]);
        }
        m_minX = minX;
        m_minZ = minZ;
        m_w = static_cast<int>((maxX - minX) * m_inv) + 1;
        m_h = static_cast<int>((maxZ - minZ) * m_inv) + 1;
        m_start.assign(static_cast<size_t>(m_w) * static_cast<size_t>(m_h) + 1, 0);
        for (size_t i = 0; i < n; ++i) {
            m_cellOf[i] = CellIndex(CellX(agents[i]->npos[0]), CellZ(agents[i]->npos[2]));
            ++m_start[static_cast<size_t>(m_cellOf[i]) + 1];
        }
        for (size_t c = 1; c < m_start.size(); ++c) m_start[c] += m_start[c - 1];
        m_items.resize(n);
        m_fill.assign(m_start.begin(), m_start.end() - 1);
        for (size_t i = 0; i < n; ++i)
            m_items[static_cast<size_t>(m_fill[static_cast<size_t>(m_cellOf[i])]++)] = static_cast<int>(i);
        // The items' positions and heights side by side in cell order: a query reads them in a
        // row instead of visiting every agent's record.
        m_px.resize(n);
        m_py.resize(n);
        m_pz.resize(n);
        m_height.resize(n);
        for (size_t k = 0; k < n; ++k) {
            const dtCrowdAgent* a = agents[static_cast<size_t>(m_items[k])];
            m_px[k] = a->npos[0];
            m_py[k] = a->npos[1];
            m_pz[k] = a->npos[2];
            m_height[k] = a->params.height;
        }
    }

    // Position and height of the item at place `at` of the cell order (as Query hands it).
    float X(int at) const { return m_px[static_cast<size_t>(at)]; }
    float Y(int at) const { return m_py[static_cast<size_t>(at)]; }
    float Z(int at) const { return m_pz[static_cast<size_t>(at)]; }
    float Height(int at) const { return m_height[static_cast<size_t>(at)]; }

    // Calls fn(item, at) for the items in the cells around (x, z), ring by ring outwards, up to
    // `range` (`at`: the item's place in the cell order, for X, Y, Z and Height); after each
    // ring, done(reach) with the least distance an item of the next ring can have stops the
    // search once it returns true.
    template <class Fn, class Done>
    void Query(float x, float z, float range, Fn&& fn, Done&& done) const {
        if (m_start.empty()) return;
        const int cx = CellX(x), cz = CellZ(z);
        const int rings = static_cast<int>(std::ceil(range * m_inv));
        for (int k = 0; k <= rings; ++k) {
            for (int dz = -k; dz <= k; ++dz) {
                const int z1 = cz + dz;
                if (z1 < 0 || z1 >= m_h) continue;
                const bool edge = dz == -k || dz == k;
                for (int dx = -k; dx <= k; dx += edge ? 1 : 2 * k) {
                    const int x1 = cx + dx;
                    if (x1 >= 0 && x1 < m_w) {
                        const size_t c = static_cast<size_t>(z1 * m_w + x1);
                        for (int i = m_start[c]; i < m_start[c + 1]; ++i) fn(m_items[static_cast<size_t>(i)], i);
                    }
                    if (k == 0) break;
                }
            }
            if (done(static_cast<float>(k) * m_cell)) return;
        }
    }

private:
    int CellX(float x) const { return static_cast<int>(std::floor((x - m_minX) * m_inv)); }
    int CellZ(float z) const { return static_cast<int>(std::floor((z - m_minZ) * m_inv)); }
    int CellIndex(int cx, int cz) const { return std::clamp(cz, 0, m_h - 1) * m_w + std::clamp(cx, 0, m_w - 1); }

    float m_cell = 1.0f, m_inv = 1.0f, m_minX = 0.0f, m_minZ = 0.0f;
    int m_w = 0, m_h = 0;
    std::vector<int> m_cellOf;
    std::vector<int> m_start;
    std::vector<int> m_items;
    std::vector<int> m_fill;
    std::vector<float> m_px, m_py, m_pz, m_height;
};

// Keeps the nearest `max` neighbours, nearest first; ties go to the lower index.
int AddNeighbour(int idx, float distSqr, dtCrowdNeighbour* neis, int n, int max) {
    auto before = [](float d0, int i0, const dtCrowdNeighbour& b) {
        return d0 < b.dist || (d0 == b.dist && i0 < b.idx);
    };
    if (n == max && !before(distSqr, idx, neis[n - 1])) return n;
    int at = std::min(n, max - 1);
    while (at > 0 && before(distSqr, idx, neis[at - 1])) {
        neis[at] = neis[at - 1];
        --at;
    }
    neis[at].idx = idx;
    neis[at].dist = distSqr;
    return std::min(n + 1, max);
}

void SmoothSteerDirection(const dtCrowdAgent* ag, float* dir) {
    if (!ag->ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    const float* p0 = &ag->cornerVerts[0];
    const float* p1 = &ag->cornerVerts[std::min(1, ag->ncorners - 1) * 3];
    float dir0[3], dir1[3];
    dtVsub(dir0, p0, ag->npos);
    dtVsub(dir1, p1, ag->npos);
    dir0[1] = 0;
    dir1[1] = 0;
    const float len0 = dtVlen(dir0);
    const float len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
    dir[1] = 0;
    dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

void StraightSteerDirection(const dtCrowdAgent* ag, float* dir) {
    if (!ag->ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    dtVsub(dir, &ag->cornerVerts[0], ag->npos);
    dir[1] = 0;
    dtVnormalize(dir);
}

float DistanceToGoal(const dtCrowdAgent* ag, float range) {
    if (!ag->ncorners) return range;
    if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)
        return std::min(dtVdist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]), range);
    return range;
}

// Wall time of consecutive stages: each Lap adds the time since the previous one.
class StageClock {
public:
    void Lap(double& into) {
        const auto now = std::chrono::steady_clock::now();
        into += std::chrono::duration<double, std::milli>(now - m_last).count();
        m_last = now;
    }

private:
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

// Per-thread scratch of the crowd step: Detour's queries keep search state inside.
struct StepScratch {
    dtNavMeshQuery* query = nullptr;
    dtNavMeshQuery* paths = nullptr; // for full path searches
    dtObstacleAvoidanceQuery* avoidance = nullptr;
    StepScratch() = default;
    StepScratch(const StepScratch&) = delete;
    StepScratch& operator=(const StepScratch&) = delete;
    ~StepScratch() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMeshQuery(paths);
        dtFreeObstacleAvoidanceQuery(avoidance);
    }
};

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
        bool holding = false; // within the stopping distance of its destination
        bool queued = false;  // waiting for a path search
        bool refresh = false; // waiting for a new search of a path it follows meanwhile
        bool slide = false;   // its path's end follows the new destination at the next Update
        float slid = 0.0f;    // how far the path's end slid since the last search
        bool follow = false;  // walk to followPos at the next Update
        float followPos[3] = {0, 0, 0};
    };

    const NavSurface::Impl& nav;
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;
    int capacity = 0;
    int pathsPerUpdate = 32;
    float maxRadius = 1.0f;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<int> freeIndices; // crowd indices freed since the crowd was made, a min-heap
    int nextIndex = 0;            // crowd indices from here on were never taken
    std::deque<uint32_t> pathQueue;
    std::deque<uint32_t> refreshQueue; // served after pathQueue
    std::vector<uint32_t> searching;   // this Update's searches
    std::vector<uint32_t> sliding;     // slots whose destination moved since the last Update
    std::vector<uint32_t> slideNow;
    std::vector<uint8_t> slideResult;  // per entry of slideNow: 0 skipped, 1 failed, 2 slid
    int live = 0;

    // State of the crowd step.
    std::vector<std::unique_ptr<StepScratch>> scratch;
    std::vector<const dtCrowdAgent*> stepConst;
    std::vector<dtCrowdAgent*> stepAgents;
    std::vector<uint32_t> stepSlots; // slot of each stepping agent
    std::vector<int> slotOfCrowd;    // per crowd index: its slot, or -1
    std::vector<float> stepX, stepZ; // positions of the stepping agents, side by side
    std::vector<float> stepRadius;
    std::vector<float> disp;         // collision displacement, 3 per stepping agent
    std::vector<uint8_t> replan;     // set by the step for agents whose path needs a new search
    std::vector<float> avoidOffset;  // per crowd index: last sampled velocity minus the desired one
    std::vector<uint32_t> following; // slots that follow their object this Update
    std::vector<uint8_t> followLost; // per entry of `following`: the surface kept it too far away
    // The last destination snapped to the surface: a crowd chasing one target asks for the
    // same point once per agent and frame.
    float snapAsked[3] = {0, 0, 0};
    float snapFound[3] = {0, 0, 0};
    dtPolyRef snapRef = 0;
    bool snapKnown = false;

    dtPolyRef SnapDestination(const float* asked, float* found) {
        if (!snapKnown || asked[0] != snapAsked[0] || asked[1] != snapAsked[1] || asked[2] != snapAsked[2]) {
            snapRef = nav.Nearest(asked, SNAP_EXTENTS, snapFound);
            dtVcopy(snapAsked, asked);
            snapKnown = true;
        }
        dtVcopy(found, snapFound);
        return snapRef;
    }
    uint32_t stepCount = 0;
    ProximityGrid grid;
    NavStepTimes times; // of the last Update

    bool EnsureScratch(int threads) {
        while (static_cast<int>(scratch.size()) < threads) {
            auto s = std::make_unique<StepScratch>();
            s->query = dtAllocNavMeshQuery();
            s->paths = dtAllocNavMeshQuery();
            s->avoidance = dtAllocObstacleAvoidanceQuery();
            if (!s->query || dtStatusFailed(s->query->init(nav.mesh, QUERY_NODES)) || !s->paths ||
                dtStatusFailed(s->paths->init(nav.mesh, PATH_QUERY_NODES)) || !s->avoidance ||
                !s->avoidance->init(DT_CROWDAGENT_MAX_NEIGHBOURS, 8)) {
                Log::Error("NavCrowd: could not set up the step's queries");
                return false;
            }
            scratch.push_back(std::move(s));
        }
        return true;
    }

    void Step(float dt);
    void SlideTargets();
    bool GatherWalking();
    void KeepCorridors(float dt);
    void FindNeighbours(WorkerPool& pool);
    void Steer(WorkerPool& pool);
    void Separate(const dtCrowdAgent* ag, float* dvel) const;
    void Avoid(WorkerPool& pool);
    void Integrate(WorkerPool& pool, float dt);
    void ResolveCollisions(WorkerPool& pool);
    void MoveAlongSurface(WorkerPool& pool);
    void ServePaths();
    void HoldAtStops();
    void FollowObjects();
    bool WarpTo(NavAgentId id, glm::vec3 position);

    explicit Impl(const NavSurface& surface) : nav(surface.Internal()) {}

    ~Impl() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    Slot* Get(NavAgentId id) {
        if (id.index >= slots.size()) return nullptr;
        Slot& s = slots[id.index];
        return (s.alive && s.generation == id.generation) ? &s : nullptr;
    }
    const Slot* Get(NavAgentId id) const { return const_cast<Impl*>(this)->Get(id); }

    dtCrowdAgent* Agent(const Slot& s) { return crowd->getEditableAgent(s.crowdIndex); }
    const dtCrowdAgent* Agent(const Slot& s) const { return crowd->getAgent(s.crowdIndex); }

    bool InitCrowd(int cap) {
        dtCrowd* next = dtAllocCrowd();
        if (!next || !next->init(cap, maxRadius, nav.mesh)) {
            dtFreeCrowd(next);
            return false;
        }
        // init gives every avoidance preset the same settings; make them rise in quality. All
        // weigh a collision far ahead less than DetourCrowd's defaults do (time-of-impact
        // weight 1 instead of 2.5, a 1.5 s horizon instead of 2.5 s): a chasing crowd then
        // spreads less widely around the ones in front and keeps closer to its goal.
        const dtObstacleAvoidanceParams base = *next->getObstacleAvoidanceParams(0);
        struct Preset {
            unsigned char divs, rings, depth;
        };
        const Preset presets[FLOW_PRESETS] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < FLOW_PRESETS; ++i) {
            dtObstacleAvoidanceParams p = base;
            p.velBias = 0.5f;
            p.weightToi = AVOID_TOI_WEIGHT;
            p.horizTime = AVOID_HORIZON;
            p.adaptiveDivs = presets[i].divs;
            p.adaptiveRings = presets[i].rings;
            p.adaptiveDepth = presets[i].depth;
            next->setObstacleAvoidanceParams(i, &p);
            p.weightDesVel = FLOW_DESIRED_WEIGHT;
            p.weightToi = FLOW_TOI_WEIGHT;
            p.horizTime = FLOW_HORIZON;
            next->setObstacleAvoidanceParams(FLOW_PRESETS + i, &p);
        }
        dtFreeCrowd(crowd);
        crowd = next;
        capacity = cap;
        freeIndices.clear();
        nextIndex = 0;
        return true;
    }

    static dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
        dtCrowdAgentParams d;
        std::memset(&d, 0, sizeof(d));
        d.radius = p.radius;
        d.height = p.height;
        d.maxAcceleration = p.acceleration;
        d.maxSpeed = p.speed;
        d.collisionQueryRange = p.radius * 12.0f;
        d.pathOptimizationRange = p.radius * 30.0f;
        d.separationWeight = SEPARATION_WEIGHT;
        d.updateFlags =
            DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        if (p.avoidance != NavAvoidance::None) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        d.obstacleAvoidanceType = static_cast<unsigned char>(std::max(0, static_cast<int>(p.avoidance) - 1) +
                                                             (p.crowding == NavCrowding::Flow ? FLOW_PRESETS : 0));
        d.queryFilterType = 0;
        return d;
    }

    static NavAgentParams Sanitise(NavAgentParams p) {
        p.radius = SaneFloat(p.radius, 0.01f, 0.5f);
        p.height = SaneFloat(p.height, 0.01f, 2.0f);
        p.speed = SaneFloat(p.speed, 0.0f, 3.5f);
        p.acceleration = SaneFloat(p.acceleration, 0.0f, 8.0f);
        p.stoppingDistance = SaneFloat(p.stoppingDistance, 0.0f, 0.0f);
        if (static_cast<int>(p.avoidance) < 0 || static_cast<int>(p.avoidance) > 4) p.avoidance = NavAvoidance::Medium;
        if (p.crowding != NavCrowding::Flow) p.crowding = NavCrowding::Spread;
        return p;
    }

    // DetourCrowd's addAgent without its search for a free place from the first one on, which
    // made adding N agents take N^2 / 2 looks: the lowest free index (the same one) comes from
    // our own list. The agent starts as addAgent starts it.
    int AddToCrowd(const float* pos, const dtCrowdAgentParams& p) {
        int idx = -1;
        if (!freeIndices.empty()) {
            std::pop_heap(freeIndices.begin(), freeIndices.end(), std::greater<int>());
            idx = freeIndices.back();
            freeIndices.pop_back();
        } else if (nextIndex < crowd->getAgentCount()) {
            idx = nextIndex++;
        } else {
            return -1;
        }
        crowd->updateAgentParameters(idx, &p);
        dtCrowdAgent* ag = crowd->getEditableAgent(idx);
        float nearest[3];
        dtVcopy(nearest, pos);
        dtPolyRef ref = 0;
        if (dtStatusFailed(crowd->getNavMeshQuery()->findNearestPoly(
                pos, crowd->getQueryHalfExtents(), crowd->getFilter(p.queryFilterType), &ref, nearest))) {
            dtVcopy(nearest, pos);
            ref = 0;
        }
        ag->corridor.reset(ref, nearest);
        ag->boundary.reset();
        ag->partial = false;
        ag->topologyOptTime = 0;
        ag->targetReplanTime = 0;
        ag->nneis = 0;
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->vel, 0, 0, 0);
        dtVcopy(ag->npos, nearest);
        ag->desiredSpeed = 0;
        ag->state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
        ag->targetState = DT_CROWDAGENT_TARGET_NONE;
        ag->active = true;
        return idx;
    }
    void RemoveFromCrowd(int idx) {
        crowd->removeAgent(idx);
        freeIndices.push_back(idx);
        std::push_heap(freeIndices.begin(), freeIndices.end(), std::greater<int>());
    }

    // Places a slot's agent into the crowd; grows the crowd when it is full.
    bool Place(uint32_t slotIndex, const float* pos) {
        Slot& s = slots[slotIndex];
        const dtCrowdAgentParams p = ToDetour(s.params);
        int idx = AddToCrowd(pos, p);
        if (idx < 0) {
            if (!Grow()) return false;
            idx = AddToCrowd(pos, p);
            if (idx < 0) return false;
        }
        s.crowdIndex = idx;
        // A new agent in the slot starts without the previous one's avoidance correction.
        if (static_cast<size_t>(idx) * 3 + 3 <= avoidOffset.size())
            dtVset(&avoidOffset[static_cast<size_t>(idx) * 3], 0, 0, 0);
        return true;
    }

    // A bigger crowd with every agent carried over where it stands, moving as it was.
    bool Grow() {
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
    void Resume(uint32_t slotIndex) {
        Slot& s = slots[slotIndex];
        if (s.stopped) {
            const float zero[3] = {0, 0, 0};
            crowd->requestMoveVelocity(s.crowdIndex, zero);
        } else if (s.hasDestination) {
            s.holding = false;
            Enqueue(slotIndex);
        }
    }

    void Enqueue(uint32_t slotIndex) {
        Slot& s = slots[slotIndex];
        if (s.queued) return;
        s.queued = true;
        pathQueue.push_back(slotIndex);
    }

    // Follows a moved destination by sliding the end of the current corridor along the
    // surface; far cheaper than a new search when the goal (a running player) moves a little.
    bool CanSlide(const Slot& s) const {
        const dtCrowdAgent* ag = Agent(s);
        return ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial && ag->corridor.getPathCount() > 0;
    }
    bool SlideTarget(Slot& s, dtNavMeshQuery* query) {
        if (!CanSlide(s)) return false;
        dtCrowdAgent* ag = Agent(s);
        if (!ag->corridor.moveTargetPosition(s.destination, query, &nav.filter)) return false;
        float target[3];
        dtVcopy(target, ag->corridor.getTarget());
        if (Dist2D(target, s.destination) > TARGET_SLIDE_TOLERANCE) return false;
        s.slid += Dist2D(target, ag->targetPos);
        float h = target[1];
        if (dtStatusSucceed(query->getPolyHeight(ag->corridor.getLastPoly(), target, &h))) target[1] = h;
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, target);
        return true;
    }

    // Searches the whole path now and hands it to the agent, instead of DetourCrowd's own
    // request queue, whose small per-frame budget leaves a crowd that replans together
    // walking partial paths for many frames.
    void ApplyPath(Slot& s, dtNavMeshQuery* query) {
        dtCrowdAgent* ag = Agent(s);
        s.slid = 0.0f;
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
        // A new search from where the agent stands keeps its first polygon, and so its walls.
        if (ag->corridor.getFirstPoly() != polys[0]) ag->boundary.reset();
        ag->corridor.setCorridor(end, polys, n);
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

    float Remaining(const Slot& s) const {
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

// Agents whose object was moved by the physics walk to it along the surface (in parallel);
// those the surface keeps more than a radius away are warped.
void NavCrowd::Impl::FollowObjects() {
    following.clear();
    for (uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].alive && slots[i].follow) following.push_back(i);
    if (following.empty()) return;
    WorkerPool& pool = WorkerPool::Shared();
    if (!EnsureScratch(pool.Threads())) return;
    const int n = static_cast<int>(following.size());
    followLost.assign(following.size(), 0);
    pool.ParallelFor(n, STEP_GRAIN * 4, [&](int begin, int end, int worker) {
        dtNavMeshQuery* q = scratch[static_cast<size_t>(worker)]->query;
        for (int i = begin; i < end; ++i) {
            Slot& s = slots[following[static_cast<size_t>(i)]];
            s.follow = false;
            dtCrowdAgent* ag = Agent(s);
            if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
            // Moved as the last step said: nothing to do.
            if (Dist2D(ag->npos, s.followPos) < 1.0e-4f) continue;
            ag->corridor.movePosition(s.followPos, q, &nav.filter);
            dtVcopy(ag->npos, ag->corridor.getPos());
            followLost[static_cast<size_t>(i)] = Dist2D(ag->npos, s.followPos) > s.params.radius;
        }
    });
    for (size_t i = 0; i < following.size(); ++i) {
        if (!followLost[i]) continue;
        const uint32_t index = following[i];
        const Slot& s = slots[index];
        const glm::vec3 to{s.followPos[0], s.followPos[1], s.followPos[2]};
        NavAgentId id{index, s.generation};
        WarpTo(id, to);
    }
}

// The crowd step, one function per stage (each timed into `times`). The stages in order:
// gather the walking agents; keep the corridors (replans, topology); the neighbours (the
// proximity grid, each agent's walls and nearest others); steering (corners, the desired
// velocity, separation); avoidance; integration; collisions; back onto the surface.
void NavCrowd::Impl::Step(float dt) {
    WorkerPool& pool = WorkerPool::Shared();
    if (!EnsureScratch(pool.Threads())) return;
    StageClock clock;
    if (!GatherWalking()) return;
    ++stepCount;
    clock.Lap(times.gather);
    KeepCorridors(dt);
    clock.Lap(times.corridors);
    FindNeighbours(pool);
    clock.Lap(times.neighbours);
    Steer(pool);
    clock.Lap(times.steering);
    Avoid(pool);
    clock.Lap(times.avoidance);
    Integrate(pool, dt);
    clock.Lap(times.integration);
    ResolveCollisions(pool);
    clock.Lap(times.collisions);
    MoveAlongSurface(pool);
    for (size_t i = 0; i < stepAgents.size(); ++i)
        if (replan[i]) Enqueue(stepSlots[i]);
    clock.Lap(times.surface);
}

// The walking agents, in crowd order; false when there are none.
bool NavCrowd::Impl::GatherWalking() {
    stepAgents.clear();
    stepConst.clear();
    stepSlots.clear();
    slotOfCrowd.assign(static_cast<size_t>(crowd->getAgentCount()), -1);
    for (uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].alive && slots[i].crowdIndex >= 0)
            slotOfCrowd[static_cast<size_t>(slots[i].crowdIndex)] = static_cast<int>(i);
    for (int i = 0; i < crowd->getAgentCount(); ++i) {
        dtCrowdAgent* ag = crowd->getEditableAgent(i);
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING || slotOfCrowd[static_cast<size_t>(i)] < 0)
            continue;
        stepAgents.push_back(ag);
        stepConst.push_back(ag);
        stepSlots.push_back(static_cast<uint32_t>(slotOfCrowd[static_cast<size_t>(i)]));
    }
    const size_t n = stepAgents.size();
    if (n == 0) return false;
    replan.assign(n, 0);
    if (avoidOffset.size() < static_cast<size_t>(crowd->getAgentCount()) * 3)
        avoidOffset.resize(static_cast<size_t>(crowd->getAgentCount()) * 3, 0.0f);
    return true;
}

// Partial corridors that have run short are searched again; one agent a step gets its
// corridor's topology optimised, the one waiting longest.
void NavCrowd::Impl::KeepCorridors(float dt) {
    dtCrowdAgent* optimise = nullptr;
    for (size_t i = 0; i < stepAgents.size(); ++i) {
        dtCrowdAgent* ag = stepAgents[i];
        if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) continue;
        ag->targetReplanTime += dt;
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->targetReplanTime > TARGET_REPLAN_DELAY &&
            ag->corridor.getPathCount() < CHECK_LOOKAHEAD && ag->corridor.getLastPoly() != ag->targetRef)
            replan[i] = 1;
        if (!(ag->params.updateFlags & DT_CROWD_OPTIMIZE_TOPO)) continue;
        ag->topologyOptTime += dt;
        if (ag->topologyOptTime >= TOPOLOGY_OPT_TIME && (!optimise || ag->topologyOptTime > optimise->topologyOptTime))
            optimise = ag;
    }
    if (optimise) {
        optimise->corridor.optimizePathTopology(scratch[0]->query, &nav.filter);
        optimise->topologyOptTime = 0;
    }
}

// The proximity grid, then for each agent the walls around it and its nearest others: each
// reads only the others' positions.
void NavCrowd::Impl::FindNeighbours(WorkerPool& pool) {
    const dtQueryFilter* filter = &nav.filter;
    float maxRange = 0.0f, widest = 0.0f;
    float minX = stepConst[0]->npos[0], maxX = minX, minZ = stepConst[0]->npos[2], maxZ = minZ;
    for (const dtCrowdAgent* ag : stepConst) {
        maxRange = std::max(maxRange, ag->params.collisionQueryRange);
        widest = std::max(widest, ag->params.radius);
        minX = std::min(minX, ag->npos[0]);
        maxX = std::max(maxX, ag->npos[0]);
        minZ = std::min(minZ, ag->npos[2]);
        maxZ = std::max(maxZ, ag->npos[2]);
    }
    const int n = static_cast<int>(stepAgents.size());
    // Cells two radii wide: in a dense crowd the nearest few are found within the first two
    // rings. A sparse crowd gets cells of about one agent each on average, so a query up to its
    // range looks through a few cells instead of many empty ones. (The cell size changes the
    // cost, never the neighbours found.)
    const float spread = std::sqrt(std::max((maxX - minX) * (maxZ - minZ), 1.0f) / static_cast<float>(n));
    grid.Build(stepConst, std::clamp(std::max(widest * 2.0f, spread), 0.25f, std::max(0.25f, maxRange)));
    // Positions and radii side by side for the stages that read the neighbours'.
    stepX.resize(static_cast<size_t>(n));
    stepZ.resize(static_cast<size_t>(n));
    stepRadius.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        stepX[i] = stepConst[i]->npos[0];
        stepZ[i] = stepConst[i]->npos[2];
        stepRadius[i] = stepConst[i]->params.radius;
    }
    pool.ParallelFor(n, STEP_GRAIN, [&](int begin, int end, int worker) {
        dtNavMeshQuery* q = scratch[static_cast<size_t>(worker)]->query;
        for (int i = begin; i < end; ++i) {
            dtCrowdAgent* ag = stepAgents[static_cast<size_t>(i)];
            const float range = ag->params.collisionQueryRange;
            if (dtVdist2DSqr(ag->npos, ag->boundary.getCenter()) > dtSqr(range * 0.25f) ||
                !ag->boundary.isValid(q, filter))
                ag->boundary.update(ag->corridor.getFirstPoly(), ag->npos, range, q, filter);

            // The nearest neighbours within range; the search ends as soon as no closer one can
            // be left in the cells further out. (Kept in locals while searching: the agent's
            // record is written only at the end, so its fields need not be read again per item.)
            const float px = ag->npos[0], py = ag->npos[1], pz = ag->npos[2];
            const float height = ag->params.height, rangeSqr = dtSqr(range);
            dtCrowdNeighbour neis[DT_CROWDAGENT_MAX_NEIGHBOURS];
            int nneis = 0;
            grid.Query(
                px, pz, range,
                [&](int j, int at) {
                    if (j == i) return;
                    if (std::fabs(py - grid.Y(at)) >= (height + grid.Height(at)) * 0.5f) return;
                    const float dx = px - grid.X(at);
                    const float dz = pz - grid.Z(at);
                    const float distSqr = dx * dx + dz * dz;
                    if (distSqr > rangeSqr) return;
                    nneis = AddNeighbour(j, distSqr, neis, nneis, DT_CROWDAGENT_MAX_NEIGHBOURS);
                },
                [&](float reach) {
                    return nneis == DT_CROWDAGENT_MAX_NEIGHBOURS && dtSqr(reach) > neis[nneis - 1].dist;
                });
            std::copy(neis, neis + nneis, ag->neis);
            ag->nneis = nneis;
        }
    });
}

// Corners of the path and the desired velocity along it, pushed off the neighbours.
void NavCrowd::Impl::Steer(WorkerPool& pool) {
    const dtQueryFilter* filter = &nav.filter;
    const int n = static_cast<int>(stepAgents.size());
    pool.ParallelFor(n, STEP_GRAIN, [&](int begin, int end, int worker) {
        dtNavMeshQuery* q = scratch[static_cast<size_t>(worker)]->query;
        for (int i = begin; i < end; ++i) {
            dtCrowdAgent* ag = stepAgents[static_cast<size_t>(i)];
            // Without a target the desired velocity stays (zero since the reset, or as set).
            if (ag->targetState == DT_CROWDAGENT_TARGET_NONE) continue;
            float dvel[3] = {0, 0, 0};
            if (ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
                dtVcopy(dvel, ag->targetPos);
                ag->desiredSpeed = dtVlen(ag->targetPos);
            } else {
                ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                                        DT_CROWDAGENT_MAX_CORNERS, q, filter);
                // Cut the corner when the one after the next is in plain sight (a corridor of one
                // polygon has nothing to cut, nor one whose next corner is already its end).
                const bool straightToEnd =
                    ag->ncorners == 1 && (ag->cornerFlags[0] & DT_STRAIGHTPATH_END);
                if ((ag->params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && ag->ncorners > 0 && !straightToEnd &&
                    ag->corridor.getPathCount() > 1) {
                    const float* target = &ag->cornerVerts[std::min(1, ag->ncorners - 1) * 3];
                    ag->corridor.optimizePathVisibility(target, ag->params.pathOptimizationRange, q, filter);
                }
                if (ag->params.updateFlags & DT_CROWD_ANTICIPATE_TURNS)
                    SmoothSteerDirection(ag, dvel);
                else
                    StraightSteerDirection(ag, dvel);
                // Slow down over the last two radii of the path.
                const float slowDownRadius = ag->params.radius * 2.0f;
                const float speedScale = DistanceToGoal(ag, slowDownRadius) / slowDownRadius;
                ag->desiredSpeed = ag->params.maxSpeed;
                dtVscale(dvel, dvel, ag->desiredSpeed * speedScale);
            }
            if (ag->params.updateFlags & DT_CROWD_SEPARATION) Separate(ag, dvel);
            dtVcopy(ag->dvel, dvel);
        }
    });
}

void NavCrowd::Impl::Separate(const dtCrowdAgent* ag, float* dvel) const {
    const float separationDist = ag->params.collisionQueryRange;
    const float invSeparationDist = 1.0f / separationDist;
    float w = 0;
    float push[3] = {0, 0, 0};
    for (int j = 0; j < ag->nneis; ++j) {
        const size_t k = static_cast<size_t>(ag->neis[j].idx);
        float diff[3] = {ag->npos[0] - stepX[k], 0.0f, ag->npos[2] - stepZ[k]};
        const float distSqr = diff[0] * diff[0] + diff[2] * diff[2];
        if (distSqr < 0.00001f || distSqr > dtSqr(separationDist)) continue;
        const float dist = std::sqrt(distSqr);
        const float weight = ag->params.separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
        dtVmad(push, push, diff, weight / dist);
        w += 1.0f;
    }
    if (w > 0.0001f) {
        dtVmad(dvel, dvel, push, 1.0f / w);
        const float speedSqr = dtVlenSqr(dvel);
        const float desiredSqr = dtSqr(ag->desiredSpeed);
        if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
    }
}

// Avoidance: a safe velocity sampled around the desired one, from the neighbours' current
// and desired velocities (a flowing agent's: those heading another way) and the nearby walls.
void NavCrowd::Impl::Avoid(WorkerPool& pool) {
    const int n = static_cast<int>(stepAgents.size());
    pool.ParallelFor(n, STEP_GRAIN, [&](int begin, int end, int worker) {
        dtObstacleAvoidanceQuery* avoid = scratch[static_cast<size_t>(worker)]->avoidance;
        for (int i = begin; i < end; ++i) {
            dtCrowdAgent* ag = stepAgents[static_cast<size_t>(i)];
            if (!(ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE)) {
                dtVcopy(ag->nvel, ag->dvel);
                continue;
            }
            avoid->reset();
            const bool flow = Flows(ag);
            const float speed = flow ? dtVlen(ag->dvel) : 0.0f;
            for (int j = 0; j < ag->nneis; ++j) {
                const dtCrowdAgent* nei = stepConst[static_cast<size_t>(ag->neis[j].idx)];
                if (flow) {
                    const float both = dtVlen(nei->dvel) * speed;
                    if (both > 1.0e-4f && dtVdot2D(nei->dvel, ag->dvel) > SAME_HEADING_COS * both) continue;
                }
                avoid->addCircle(nei->npos, nei->params.radius, nei->vel, nei->dvel);
            }
            for (int j = 0; j < ag->boundary.getSegmentCount(); ++j) {
                const float* seg = ag->boundary.getSegment(j);
                if (dtTriArea2D(ag->npos, seg, seg + 3) < 0.0f) continue;
                avoid->addSegment(seg, seg + 3);
            }
            const size_t crowdIndex = static_cast<size_t>(ag - crowd->getAgent(0));
            float* offset = &avoidOffset[crowdIndex * 3];
            if (avoid->getObstacleCircleCount() == 0 && avoid->getObstacleSegmentCount() == 0) {
                // Nothing to avoid: the desired velocity is the safe one.
                dtVcopy(ag->nvel, ag->dvel);
                dtVset(offset, 0, 0, 0);
                continue;
            }
            const bool far = ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                             dtVdist2DSqr(ag->npos, ag->targetPos) > dtSqr(FAR_AVOIDANCE_DISTANCE);
            if (far && (stepCount + crowdIndex) % FAR_AVOIDANCE_INTERVAL != 0) {
                dtVadd(ag->nvel, ag->dvel, offset);
                const float speedSqr = dtVlenSqr(ag->nvel);
                if (speedSqr > dtSqr(ag->desiredSpeed))
                    dtVscale(ag->nvel, ag->nvel, ag->desiredSpeed / std::sqrt(speedSqr));
                continue;
            }
            const dtObstacleAvoidanceParams* params =
                crowd->getObstacleAvoidanceParams(ag->params.obstacleAvoidanceType);
            avoid->sampleVelocityAdaptive(ag->npos, ag->params.radius, ag->desiredSpeed, ag->vel, ag->dvel, ag->nvel,
                                          params, nullptr);
            dtVsub(offset, ag->nvel, ag->dvel);
        }
    });
}

// Velocity towards the new one within the acceleration limit, then the move (each agent its
// own: in parallel).
void NavCrowd::Impl::Integrate(WorkerPool& pool, float dt) {
    pool.ParallelFor(static_cast<int>(stepAgents.size()), STEP_GRAIN * 4, [&](int begin, int end, int) {
        for (int i = begin; i < end; ++i) {
            dtCrowdAgent* ag = stepAgents[static_cast<size_t>(i)];
            const float maxDelta = ag->params.maxAcceleration * dt;
            float dv[3];
            dtVsub(dv, ag->nvel, ag->vel);
            const float ds = dtVlen(dv);
            if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
            dtVadd(ag->vel, ag->vel, dv);
            if (dtVlen(ag->vel) > 0.0001f)
                dtVmad(ag->npos, ag->npos, ag->vel, dt);
            else
                dtVset(ag->vel, 0, 0, 0);
        }
    });
}

// Overlapping agents push each other apart, a few rounds.
void NavCrowd::Impl::ResolveCollisions(WorkerPool& pool) {
    const int n = static_cast<int>(stepAgents.size());
    // On the side-by-side positions (the step moved them since the neighbours stage).
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        stepX[i] = stepConst[i]->npos[0];
        stepZ[i] = stepConst[i]->npos[2];
    }
    disp.assign(static_cast<size_t>(n) * 3, 0.0f);
    for (int iter = 0; iter < COLLISION_ITERATIONS; ++iter) {
        // A light stage: worth the hand-over to other threads only from a few hundred agents.
        pool.ParallelFor(n, std::max(STEP_GRAIN * 4, n >= 512 ? 0 : n), [&](int begin, int end, int) {
            for (int i = begin; i < end; ++i) {
                const dtCrowdAgent* ag = stepConst[static_cast<size_t>(i)];
                const float x = stepX[static_cast<size_t>(i)], z = stepZ[static_cast<size_t>(i)];
                const float radius = stepRadius[static_cast<size_t>(i)];
                const float core = Flows(ag) ? FLOW_COLLISION_CORE : 0.0f;
                float* d = &disp[static_cast<size_t>(i) * 3];
                dtVset(d, 0, 0, 0);
                float w = 0;
                for (int j = 0; j < ag->nneis; ++j) {
                    const int k = ag->neis[j].idx;
                    float diff[3] = {x - stepX[static_cast<size_t>(k)], 0.0f, z - stepZ[static_cast<size_t>(k)]};
                    float dist = diff[0] * diff[0] + diff[2] * diff[2];
                    const float reach = radius + stepRadius[static_cast<size_t>(k)];
                    if (dist > dtSqr(reach)) continue;
                    dist = std::sqrt(dist);
                    float pen = reach - dist;
                    if (dist < 0.0001f) {
                        // On top of each other: part along directions that differ by index.
                        if (i > k)
                            dtVset(diff, -ag->dvel[2], 0, ag->dvel[0]);
                        else
                            dtVset(diff, ag->dvel[2], 0, -ag->dvel[0]);
                        pen = 0.01f;
                    } else {
                        const float share = dist < reach * core ? 1.0f : COLLISION_RESOLVE_FACTOR;
                        pen = (1.0f / dist) * (pen * 0.5f) * share;
                    }
                    dtVmad(d, d, diff, pen);
                    w += 1.0f;
                }
                if (w > 0.0001f) dtVscale(d, d, 1.0f / w);
            }
        });
        for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
            stepX[i] += disp[i * 3];
            stepZ[i] += disp[i * 3 + 2];
        }
    }
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        stepAgents[i]->npos[0] = stepX[i];
        stepAgents[i]->npos[2] = stepZ[i];
    }
}

// Back onto the surface along the corridor.
void NavCrowd::Impl::MoveAlongSurface(WorkerPool& pool) {
    const dtQueryFilter* filter = &nav.filter;
    const int n = static_cast<int>(stepAgents.size());
    pool.ParallelFor(n, STEP_GRAIN, [&](int begin, int end, int worker) {
        dtNavMeshQuery* q = scratch[static_cast<size_t>(worker)]->query;
        for (int i = begin; i < end; ++i) {
            dtCrowdAgent* ag = stepAgents[static_cast<size_t>(i)];
            ag->corridor.movePosition(ag->npos, q, filter);
            dtVcopy(ag->npos, ag->corridor.getPos());
            if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
                ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
                ag->partial = false;
            }
        }
    });
}

NavCrowd::NavCrowd(const NavSurface& surface, int capacity, int pathsPerUpdate)
    : m_impl(std::make_unique<Impl>(surface)) {
    Impl& d = *m_impl;
    d.pathsPerUpdate = std::max(1, pathsPerUpdate);
    d.query = dtAllocNavMeshQuery();
    if (!d.query || dtStatusFailed(d.query->init(d.nav.mesh, 4096))) Log::Error("NavCrowd: path query init failed");
    if (!d.InitCrowd(std::max(1, capacity))) Log::Error("NavCrowd: crowd init failed");
}

NavCrowd::~NavCrowd() = default;

NavAgentId NavCrowd::AddAgent(glm::vec3 position, const NavAgentParams& params) {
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

void NavCrowd::RemoveAgent(NavAgentId id) {
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return;
    d.RemoveFromCrowd(s->crowdIndex);
    s->alive = false;
    s->queued = false;
    s->follow = false;
    ++s->generation;
    d.freeSlots.push_back(id.index);
    --d.live;
}

bool NavCrowd::IsAlive(NavAgentId id) const { return m_impl->Get(id) != nullptr; }

int NavCrowd::AgentCount() const { return m_impl->live; }

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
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

const NavAgentParams& NavCrowd::Params(NavAgentId id) const {
    static const NavAgentParams none{};
    const Impl::Slot* s = m_impl->Get(id);
    return s ? s->params : none;
}

bool NavCrowd::SetDestination(NavAgentId id, glm::vec3 destination) {
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return false;
    float nearest[3];
    const dtPolyRef ref = d.SnapDestination(&destination.x, nearest);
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
    // A whole path's end slides after it at the next Update, for all agents at once; a new
    // search waits its turn when it cannot.
    if (!s->queued && !s->slide) {
        if (!d.CanSlide(*s)) {
            d.Enqueue(id.index);
            return true;
        }
        s->slide = true;
        d.sliding.push_back(id.index);
    }
    return true;
}

void NavCrowd::ResetPath(NavAgentId id) {
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return;
    s->hasDestination = false;
    s->holding = false;
    s->queued = false;
    s->refresh = false;
    if (!s->stopped) d.crowd->resetMoveTarget(s->crowdIndex);
}

bool NavCrowd::HasDestination(NavAgentId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    return s && s->hasDestination;
}

glm::vec3 NavCrowd::Destination(NavAgentId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    if (!s) return glm::vec3(0.0f);
    if (!s->hasDestination) return Position(id);
    return {s->destination[0], s->destination[1], s->destination[2]};
}

bool NavCrowd::PathPending(NavAgentId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    return s && s->queued;
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    return s ? m_impl->Remaining(*s) : 0.0f;
}

void NavCrowd::SetStopped(NavAgentId id, bool stopped) {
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

bool NavCrowd::IsStopped(NavAgentId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    return s && s->stopped;
}

void NavCrowd::SetVelocity(NavAgentId id, glm::vec3 velocity) {
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return;
    dtCrowdAgent* ag = d.Agent(*s);
    dtVcopy(ag->vel, &velocity.x);
    dtVcopy(ag->nvel, &velocity.x);
    dtVcopy(ag->dvel, &velocity.x);
}

glm::vec3 NavCrowd::Velocity(NavAgentId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    if (!s) return glm::vec3(0.0f);
    const float* v = m_impl->Agent(*s)->vel;
    return {v[0], v[1], v[2]};
}

glm::vec3 NavCrowd::Position(NavAgentId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    if (!s) return glm::vec3(0.0f);
    const float* p = m_impl->Agent(*s)->npos;
    return {p[0], p[1], p[2]};
}

bool NavCrowd::Warp(NavAgentId id, glm::vec3 position) { return m_impl->WarpTo(id, position); }

bool NavCrowd::Impl::WarpTo(NavAgentId id, glm::vec3 position) {
    Slot* s = Get(id);
    if (!s) return false;
    float nearest[3];
    if (!nav.Nearest(&position.x, SNAP_EXTENTS, nearest)) return false;
    // DetourCrowd has no teleport: the agent is re-created at the new place.
    RemoveFromCrowd(s->crowdIndex);
    s->crowdIndex = -1;
    s->queued = false;
    s->holding = false;
    s->follow = false;
    if (!Place(id.index, nearest)) {
        Log::Error("NavCrowd: agent lost while warping");
        s->alive = false;
        ++s->generation;
        freeSlots.push_back(id.index);
        --live;
        return false;
    }
    Resume(id.index);
    return true;
}

void NavCrowd::Follow(NavAgentId id, glm::vec3 position) {
    Impl::Slot* s = m_impl->Get(id);
    if (!s || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
    s->follow = true;
    dtVcopy(s->followPos, &position.x);
}

void NavCrowd::Update(float dt) {
    Impl& d = *m_impl;
    d.times = NavStepTimes{};
    if (!d.crowd || !(dt > 0.0f)) return;
    StageClock clock;
    d.SlideTargets();
    clock.Lap(d.times.paths);
    d.FollowObjects();
    clock.Lap(d.times.follow);
    d.ServePaths();
    clock.Lap(d.times.paths);
    d.HoldAtStops();
    clock.Lap(d.times.gather);
    d.Step(dt);
}

const NavStepTimes& NavCrowd::LastStepTimes() const { return m_impl->times; }

// The ends of the paths whose destination moved slide after it along the surface (in
// parallel, each agent its own corridor); those that cannot get a new search, in the order
// their destinations were set.
void NavCrowd::Impl::SlideTargets() {
    slideNow.clear();
    for (uint32_t i : sliding) {
        Slot& s = slots[i];
        if (!s.slide) continue; // listed twice (the slot was freed and taken again)
        s.slide = false;
        if (s.alive && s.hasDestination && !s.stopped && !s.queued && !s.holding) slideNow.push_back(i);
    }
    sliding.clear();
    if (slideNow.empty()) return;
    WorkerPool& pool = WorkerPool::Shared();
    if (!EnsureScratch(pool.Threads())) return;
    slideResult.assign(slideNow.size(), 0);
    pool.ParallelFor(static_cast<int>(slideNow.size()), STEP_GRAIN * 2, [&](int begin, int end, int worker) {
        dtNavMeshQuery* q = scratch[static_cast<size_t>(worker)]->query;
        for (int k = begin; k < end; ++k)
            slideResult[static_cast<size_t>(k)] = SlideTarget(slots[slideNow[static_cast<size_t>(k)]], q) ? 2 : 1;
    });
    for (size_t k = 0; k < slideNow.size(); ++k) {
        const uint32_t i = slideNow[k];
        Slot& s = slots[i];
        if (slideResult[k] == 1) {
            Enqueue(i);
        } else if (s.slid > REFRESH_SLIDE && !s.refresh) {
            s.refresh = true;
            refreshQueue.push_back(i);
        }
    }
}

// The path searches waiting their turn, as many as this Update's budget allows. A big crowd
// gets a bigger budget, so a wave of searches is through within a few dozen frames however
// many agents ask.
void NavCrowd::Impl::ServePaths() {
    const int budget = std::max(pathsPerUpdate, (live + CROWD_PER_SEARCH - 1) / CROWD_PER_SEARCH);
    searching.clear();
    while (static_cast<int>(searching.size()) < budget && !pathQueue.empty()) {
        const uint32_t i = pathQueue.front();
        pathQueue.pop_front();
        Slot& s = slots[i];
        if (!s.alive || !s.queued) continue;
        s.queued = false;
        s.refresh = false; // a search is a search
        if (!s.hasDestination || s.stopped) continue;
        searching.push_back(i);
    }
    while (static_cast<int>(searching.size()) < budget && !refreshQueue.empty()) {
        const uint32_t i = refreshQueue.front();
        refreshQueue.pop_front();
        Slot& s = slots[i];
        if (!s.alive || !s.refresh) continue;
        s.refresh = false;
        if (!s.hasDestination || s.stopped || s.queued || s.holding) continue;
        searching.push_back(i);
    }
    if (searching.empty()) return;
    // Each search reads the surface and writes only its own agent.
    WorkerPool& pool = WorkerPool::Shared();
    if (!EnsureScratch(pool.Threads())) return;
    pool.ParallelFor(static_cast<int>(searching.size()), 8, [&](int begin, int end, int worker) {
        dtNavMeshQuery* q = scratch[static_cast<size_t>(worker)]->paths;
        for (int k = begin; k < end; ++k) ApplyPath(slots[searching[static_cast<size_t>(k)]], q);
    });
}

// Agents within their stopping distance hold still; one pushed away from its goal walks back.
void NavCrowd::Impl::HoldAtStops() {
    for (uint32_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (!s.alive || !s.hasDestination || s.stopped || s.queued) continue;
        dtCrowdAgent* ag = Agent(s);
        if (s.holding) {
            if (Dist2D(ag->npos, s.destination) > s.params.stoppingDistance + TARGET_SLIDE_TOLERANCE) {
                s.holding = false;
                Enqueue(i);
            }
        } else if (s.params.stoppingDistance > 0.0f && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                   Remaining(s) <= s.params.stoppingDistance) {
            s.holding = true;
            const float zero[3] = {0, 0, 0};
            crowd->requestMoveVelocity(s.crowdIndex, zero);
        }
    }
}

} // namespace engine
