// The chase workload, headless, the same job as the engine we compare against:
// - a 100 x 100 floor and eight 8 x 4 x 8 boxes centred at (+-25, +-25), (0, +-35), (+-35, 0);
//   the navigation surface baked for agents of radius 0.5;
// - N chasers (EnemyController with a navigation agent, 4 m/s), solid capsules of radius 0.4
//   and height 1.0 plus the two caps, spawned on a 2.5 m grid from (-48.75, -48.75) over
//   40 x 40 cells, skipping cells within 1.5 m of a box's footprint; the 1,472 free cells are
//   shuffled with a seeded generator, and more chasers than that take the cells of a second
//   such grid offset by 1.25 m in x and z, shuffled the same way (beyond 2,944 chasers, more
//   grids at offsets between those; see GRID_OFFSETS). Each chaser's capsule is a CapsuleMover
//   driven by its agent (movedByPhysics): the agent steers, and the physics step walks the
//   capsule at that velocity with gravity, colliding with the floor and the boxes; the agent
//   then follows where the capsule went. Chasers do not collide with each other in the
//   physics (the crowd keeps them apart);
// - the target circles the centre: (30 cos(0.3 t), 0, 30 sin(0.3 t)) at game time t;
// - every chaser is sent to the target every frame (its Update); physics at 60 Hz, one step
//   per frame, fixed frame time 1/60 s; 60 warm-up frames, then 600 measured frames.
// Reports mean, p95 and max ms per frame, the split (navigation step; physics step, the
// capsule moves included; the rest: chaser scripts, transforms, ...), the navigation step's
// own stages (NavStepTimes) and the chase quality: the mean distance from chaser to target
// over the measured frames (lower is better), with crowd avoidance on and off (and, asked for,
// flowing: see Mode); how many chasers
// stand more than half inside another (sampled each second: a crowd that lets its bodies
// overlap packs closer to the target); the chase distance as solid bodies (each second, every
// chaser counted no nearer than PackedDistance allows); how long building the chasers took
// (ours: object, capsule, agent and script, the script starting the chase as it wakes); and a
// digest of where the chasers ended, the same for any thread count.
// The peer (--peer dtcrowd): the library's stock crowd (dtCrowd of the system's Detour) on the
// same surface, spawn cells and target: maxAgents = N, agents of the same radius, height,
// speed and acceleration, every update flag on, the default obstacle-avoidance parameters
// (those init sets), separation weight 2; each frame every agent is sent to the target
// (requestMoveTarget), the crowd updates on the main thread (it has no other), and the same
// capsule movers walk towards where its agents stand, as our agents' movers do; nothing
// feeds the capsules back into it. Its split: the crowd update, physics, the rest.
// Usage: chase_bench [N] [--avoidance on|flow|off|both|all] [--growth] [--threads T] [--peer dtcrowd]
//                    [--thread-rows]
//   N              number of chasers (default 1000)
//   --growth       runs N = 10, 100, 1000, 3000, 10000 and prints the growth ratios
//   --threads      worker threads of the crowd step, the main thread included (core.workerThreads)
//   --peer dtcrowd a row of the stock crowd after each of ours (dtcrowd-only: its rows alone,
//                  for a profiler)
//   --avoidance    on, flow, off, both (on and off, the default) or all three
//   --thread-rows  our rows with 1, 2 and 4 threads (each a run of this program)
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/WorkerPool.h"
#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/detail/NavSurfaceImpl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "gameplay/EnemyController.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int WARMUP_FRAMES = 60;
constexpr int MEASURED_FRAMES = 600;
constexpr int CHASER_LAYER = 8;
constexpr float CIRCLE_RADIUS = 30.0f;
constexpr float ANGULAR_SPEED = 0.3f; // rad/s
constexpr float CHASER_SPEED = 4.0f;
constexpr uint32_t SPAWN_SEED = 12345;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Box {
    float x, z;
};
constexpr Box BOXES[8] = {{25, 25}, {-25, 25}, {25, -25}, {-25, -25}, {0, 35}, {0, -35}, {35, 0}, {-35, 0}};
constexpr float BOX_HALF = 4.0f;

// Distance from (x, z) to the footprint of a box.
float FootprintDistance(float x, float z, const Box& b) {
    const float dx = std::max(std::abs(x - b.x) - BOX_HALF, 0.0f);
    const float dz = std::max(std::abs(z - b.z) - BOX_HALF, 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

// The free cells of one 40 x 40 grid of 2.5 m starting at (start, start), shuffled.
std::vector<glm::vec3> Cells(float start, std::mt19937& rng) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            const float x = start + 2.5f * static_cast<float>(i);
            const float z = start + 2.5f * static_cast<float>(j);
            bool free = true;
            for (const Box& b : BOXES) free = free && FootprintDistance(x, z, b) > 1.5f;
            if (free) out.push_back({x, 0.0f, z});
        }
    // Fisher-Yates with the generator's raw output, the same on every standard library.
    for (size_t i = out.size(); i > 1; --i) std::swap(out[i - 1], out[rng() % i]);
    return out;
}

// Grid offsets (x and z) in turn: the first grid, the second shifted by half a cell, and for
// crowds beyond two grids (our own extension) grids between those, so no two chasers share a spot.
constexpr float GRID_OFFSETS[] = {0.0f, 1.25f, 0.625f, 1.875f, 0.3125f, 1.5625f, 0.9375f, 2.1875f};

// cellsPerGrid: the free cells of the first grid (1,472; the shifted ones differ a little).
std::vector<glm::vec3> SpawnPoints(int n, size_t& cellsPerGrid) {
    std::mt19937 rng(SPAWN_SEED);
    std::vector<glm::vec3> points;
    for (float offset : GRID_OFFSETS) {
        if (static_cast<int>(points.size()) >= n) break;
        std::vector<glm::vec3> cells = Cells(-48.75f + offset, rng);
        if (offset == 0.0f) cellsPerGrid = cells.size();
        for (const glm::vec3& c : cells) {
            if (static_cast<int>(points.size()) == n) break;
            points.push_back(c);
        }
    }
    return points;
}

void Static(engine::World& world, const char* name, glm::vec3 centre, glm::vec3 size) {
    engine::GameObject* g = world.CreateGameObject(name);
    g->GetTransform()->SetPosition(centre);
    auto* c = g->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    c->SetIsStatic(true);
}

enum class Crowd { Ours, DtCrowd };

// Avoidance in a run: on (ours steers around every neighbour, as the game's chasers do), flow
// (ours steers only around the neighbours heading another way: NavCrowding::Flow) or off. The
// stock crowd has no flow: it runs with avoidance on there.
enum class Mode { On, Flow, Off };

const char* ModeName(Mode m) { return m == Mode::On ? "on" : m == Mode::Flow ? "flow" : "off"; }

// A chaser's object and capsule; ours also get an agent and the enemy script.
engine::CapsuleMover* Chaser(engine::World& world, int i, glm::vec3 at, Mode mode, Crowd crowd) {
    engine::GameObject* go = world.CreateUnattached("Chaser" + std::to_string(i), nullptr);
    go->SetTag("Enemy");
    go->SetLayer(CHASER_LAYER);
    go->GetTransform()->SetPosition(at);
    auto* cap = go->AddComponent<engine::CapsuleMover>();
    cap->SetCenter({0, 0.9f, 0});
    cap->SetRadius(0.4f);
    cap->SetHeight(1.8f);
    if (crowd == Crowd::DtCrowd) {
        world.Attach(go, nullptr);
        return cap;
    }
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->SetMovedByPhysics(true);
    agent->SetSpeed(CHASER_SPEED);
    agent->SetRadius(0.4f);
    agent->SetHeight(1.8f);
    agent->SetObstacleAvoidance(mode == Mode::Off ? engine::NavAvoidance::None : engine::NavAvoidance::Medium);
    agent->SetCrowding(mode == Mode::Flow ? engine::NavCrowding::Flow : engine::NavCrowding::Spread);
    auto* enemy = go->AddComponent<EnemyController>();
    enemy->minDistanceToPlayer = 0.0f;
    // It starts chasing as it wakes (no loading window is up, no start delay).
    world.Attach(go, nullptr);
    return cap;
}

// The stock crowd driving the capsules: agents as ours are set up, the library's defaults
// for everything ours tunes.
class StockCrowd {
public:
    ~StockCrowd() { dtFreeCrowd(m_crowd); }

    bool Init(const engine::NavSurface& surface, const std::vector<engine::CapsuleMover*>& movers, bool avoidance) {
        m_crowd = dtAllocCrowd();
        if (!m_crowd || !m_crowd->init(static_cast<int>(movers.size()), 0.4f, surface.Internal().mesh)) return false;
        dtCrowdAgentParams p;
        std::memset(&p, 0, sizeof(p));
        p.radius = 0.4f;
        p.height = 1.8f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = CHASER_SPEED;
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        if (avoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = 0;
        for (engine::CapsuleMover* m : movers) {
            const glm::vec3 at = m->GetTransform()->Position();
            if (m_crowd->addAgent(&at.x, &p) < 0) return false;
        }
        m_movers = movers;
        return true;
    }

    // Every agent sent to the target, one crowd update, the capsules told where to walk.
    void Step(glm::vec3 target, float dt) {
        const dtNavMeshQuery* q = m_crowd->getNavMeshQuery();
        dtPolyRef ref = 0;
        float nearest[3];
        q->findNearestPoly(&target.x, m_crowd->getQueryHalfExtents(), m_crowd->getFilter(0), &ref, nearest);
        if (ref)
            for (int i = 0; i < m_crowd->getAgentCount(); ++i) m_crowd->requestMoveTarget(i, ref, nearest);
        m_crowd->update(dt, nullptr);
        for (size_t i = 0; i < m_movers.size(); ++i) {
            const float* p = m_crowd->getAgent(static_cast<int>(i))->npos;
            const glm::vec3 at = m_movers[i]->GetTransform()->Position();
            glm::vec3 v{(p[0] - at.x) / dt, 0.0f, (p[2] - at.z) / dt};
            const float most = 2.0f * CHASER_SPEED, len = glm::length(v);
            if (len > most) v *= most / len;
            m_movers[i]->SetWantedVelocity(v);
        }
    }

private:
    dtCrowd* m_crowd = nullptr;
    std::vector<engine::CapsuleMover*> m_movers;
};

glm::vec3 TargetAt(double t) {
    const double a = ANGULAR_SPEED * t;
    return {static_cast<float>(CIRCLE_RADIUS * std::cos(a)), 0.0f, static_cast<float>(CIRCLE_RADIUS * std::sin(a))};
}

struct Result {
    int chasers = 0;
    Crowd crowd = Crowd::Ours;
    double mean = 0, p95 = 0, max = 0;
    double nav = 0, physics = 0, rest = 0; // mean ms per frame
    engine::NavStepTimes stages;           // ours: mean ms per frame of each stage
    double build = 0;                      // ms to create the chasers (objects, agents, scripts)
    double distance = 0;                   // mean chaser-target distance, m
    double overlap = 0;                    // mean share of chasers deep inside another, %
    double sampled = 0;                    // the chase distance at the one-second samples, m
    double packed = 0;                     // the least it could be as solid bodies (PackedDistance), m
    double charged = 0;                    // share of chasers standing closer than that allows, %
    uint64_t digest = 0;                   // of the chasers' final positions
    bool ok = false;
};

void Add(engine::NavStepTimes& sum, const engine::NavStepTimes& t) {
    sum.follow += t.follow;
    sum.paths += t.paths;
    sum.gather += t.gather;
    sum.corridors += t.corridors;
    sum.neighbours += t.neighbours;
    sum.steering += t.steering;
    sum.avoidance += t.avoidance;
    sum.integration += t.integration;
    sum.collisions += t.collisions;
    sum.surface += t.surface;
}

void Scale(engine::NavStepTimes& t, double k) {
    for (double* v : {&t.follow, &t.paths, &t.gather, &t.corridors, &t.neighbours, &t.steering, &t.avoidance,
                      &t.integration, &t.collisions, &t.surface})
        *v *= k;
}

// The share of chasers whose nearest other is closer than half the sum of their radii (one
// body more than half inside another), on a grid of 1 m cells.
double OverlapShare(const std::vector<engine::Transform*>& chasers) {
    constexpr float CLOSE = 0.4f; // half of 0.4 + 0.4
    std::vector<std::pair<int64_t, size_t>> cells;
    cells.reserve(chasers.size());
    auto key = [](float x, float z) {
        return (static_cast<int64_t>(std::floor(x)) + 1000) * 4096 + (static_cast<int64_t>(std::floor(z)) + 1000);
    };
    for (size_t i = 0; i < chasers.size(); ++i) {
        const glm::vec3 p = chasers[i]->Position();
        cells.push_back({key(p.x, p.z), i});
    }
    std::sort(cells.begin(), cells.end());
    size_t close = 0;
    for (size_t i = 0; i < chasers.size(); ++i) {
        const glm::vec3 p = chasers[i]->Position();
        bool found = false;
        for (int dx = -1; dx <= 1 && !found; ++dx)
            for (int dz = -1; dz <= 1 && !found; ++dz) {
                const int64_t k = key(p.x + static_cast<float>(dx), p.z + static_cast<float>(dz));
                auto it = std::lower_bound(cells.begin(), cells.end(), std::pair<int64_t, size_t>{k, 0});
                for (; it != cells.end() && it->first == k && !found; ++it) {
                    if (it->second == i) continue;
                    const glm::vec3 q = chasers[it->second]->Position();
                    found = (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z) < CLOSE * CLOSE;
                }
            }
        close += found;
    }
    return 100.0 * static_cast<double>(close) / static_cast<double>(std::max<size_t>(1, chasers.size()));
}

// The least mean distance to `at` the chasers could have as solid bodies (radius 0.4, no two
// overlapping): bodies packed as tightly as discs go (hexagonally, 2 sqrt(3) r^2 of floor
// each) fill the floor outward from the target, so the k-th nearest stands at least where the
// floor its centre may take (0.4 clear of the edge and the boxes, on 0.25 m cells) reaches
// k bodies' room. Each chaser counts at its own distance or that bound, whichever is larger: a
// crowd that stands inside itself near the target is charged for the room its bodies would
// need; one that keeps them apart is not. `charged` gets the share of chasers the bound moved, %.
double PackedDistance(const std::vector<engine::Transform*>& chasers, glm::vec3 at, double& charged) {
    constexpr double RADIUS = 0.4, CELL = 0.25;
    constexpr int CELLS = 400; // 100 m of floor
    const double room = 2.0 * std::sqrt(3.0) * RADIUS * RADIUS / (CELL * CELL); // cells a body needs
    std::vector<float> floor;
    floor.reserve(CELLS * CELLS);
    for (int i = 0; i < CELLS; ++i)
        for (int j = 0; j < CELLS; ++j) {
            const float x = -50.0f + static_cast<float>(CELL * (i + 0.5)), z = -50.0f + static_cast<float>(CELL * (j + 0.5));
            if (std::abs(x) > 50.0f - RADIUS || std::abs(z) > 50.0f - RADIUS) continue;
            bool clear = true;
            for (const Box& b : BOXES)
                clear = clear && (std::abs(x - b.x) >= BOX_HALF + RADIUS || std::abs(z - b.z) >= BOX_HALF + RADIUS);
            if (clear) floor.push_back(std::sqrt((x - at.x) * (x - at.x) + (z - at.z) * (z - at.z)));
        }
    std::sort(floor.begin(), floor.end());
    std::vector<double> d;
    d.reserve(chasers.size());
    for (engine::Transform* t : chasers) {
        const glm::vec3 p = t->Position();
        d.push_back(std::sqrt((p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z)));
    }
    std::sort(d.begin(), d.end());
    double sum = 0;
    size_t moved = 0;
    for (size_t k = 0; k < d.size(); ++k) {
        const size_t cell = std::min(floor.size() - 1, static_cast<size_t>(static_cast<double>(k) * room));
        const double least = floor[cell];
        moved += d[k] < least;
        sum += std::max(d[k], least);
    }
    const double n = static_cast<double>(std::max<size_t>(1, d.size()));
    charged = 100.0 * static_cast<double>(moved) / n;
    return sum / n;
}

// FNV-1a over the bits of the positions, in chaser order.
uint64_t Digest(const std::vector<engine::Transform*>& chasers) {
    uint64_t h = 1469598103934665603ull;
    for (engine::Transform* t : chasers) {
        const glm::vec3 p = t->Position();
        unsigned char bytes[sizeof(p)];
        std::memcpy(bytes, &p, sizeof(p));
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

Result Run(int count, Mode mode, Crowd crowd) {
    Result r;
    r.chasers = count;
    r.crowd = crowd;
    engine::World world;
    engine::Time::SetFixedDeltaTime(FRAME);
    Static(world, "Floor", {0, -0.5f, 0}, {100, 1, 100});
    for (const Box& b : BOXES) Static(world, "Box", {b.x, 2.0f, b.z}, {8, 4, 8});
    engine::Config::Set("nav.agentRadius", "0.5");
    if (!engine::NavMesh::Bake()) {
        std::fprintf(stderr, "the navigation surface could not be built\n");
        return r;
    }
    // Chasers do not collide with each other in the physics world; the crowd keeps them apart.
    engine::Physics::IgnoreLayerCollision(CHASER_LAYER, CHASER_LAYER);

    engine::GameObject* target = world.CreateGameObject("Player");
    target->SetTag("Player");
    target->GetTransform()->SetPosition(TargetAt(0.0));
    size_t cellsPerGrid = 0;
    const std::vector<glm::vec3> spawn = SpawnPoints(count, cellsPerGrid);
    if (cellsPerGrid != 1472)
        std::fprintf(stderr, "warning: %zu free cells per grid, not 1,472, in the first grid\n", cellsPerGrid);
    if (static_cast<int>(spawn.size()) < count) {
        std::fprintf(stderr, "only %zu spawn cells for %d chasers\n", spawn.size(), count);
        return r;
    }
    std::vector<engine::Transform*> chasers;
    std::vector<engine::CapsuleMover*> movers;
    const auto built = Clock::now();
    for (int i = 0; i < count; ++i) movers.push_back(Chaser(world, i, spawn[static_cast<size_t>(i)], mode, crowd));
    r.build = Ms(Clock::now() - built);
    for (engine::CapsuleMover* m : movers) chasers.push_back(m->GetTransform());

    engine::NavSystem* nav = engine::NavSystem::Get();
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Get();
    StockCrowd stock;
    if (crowd == Crowd::DtCrowd && (!nav || !nav->Surface() || !stock.Init(*nav->Surface(), movers, mode != Mode::Off))) {
        std::fprintf(stderr, "the stock crowd could not be set up\n");
        return r;
    }
    std::vector<double> frames;
    frames.reserve(MEASURED_FRAMES);
    double navSum = 0, physicsSum = 0, distanceSum = 0, overlapSum = 0;
    double sampledSum = 0, packedSum = 0, chargedSum = 0;
    int overlapSamples = 0;
    for (int f = 0; f < WARMUP_FRAMES + MEASURED_FRAMES; ++f) {
        // The frame about to run ends at game time (f + 1) / 60.
        const glm::vec3 at = TargetAt(static_cast<double>(f + 1) * FRAME);
        target->GetTransform()->SetPosition(at);
        const auto t0 = Clock::now();
        double peerMs = 0.0;
        if (crowd == Crowd::DtCrowd) {
            stock.Step(at, FRAME);
            peerMs = Ms(Clock::now() - t0);
        }
        world.RunFrame(FRAME);
        const double ms = Ms(Clock::now() - t0);
        if (f < WARMUP_FRAMES) continue;
        frames.push_back(ms);
        if (crowd == Crowd::DtCrowd) {
            navSum += peerMs;
        } else if (nav) {
            navSum += nav->LastStepMs();
            if (nav->Crowd()) Add(r.stages, nav->Crowd()->LastStepTimes());
        }
        physicsSum += physics ? physics->FrameStepMs() : 0.0;
        double d = 0;
        for (engine::Transform* t : chasers) {
            const glm::vec3 p = t->Position();
            d += std::sqrt((p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z));
        }
        distanceSum += d / static_cast<double>(std::max<size_t>(1, chasers.size()));
        if ((f - WARMUP_FRAMES) % 60 == 59) {
            overlapSum += OverlapShare(chasers);
            sampledSum += d / static_cast<double>(std::max<size_t>(1, chasers.size()));
            double charged = 0;
            packedSum += PackedDistance(chasers, at, charged);
            chargedSum += charged;
            ++overlapSamples;
        }
    }
    // The capsules must end standing on the floor, outside every box.
    int off = 0;
    for (engine::Transform* t : chasers) {
        const glm::vec3 p = t->Position();
        bool inside = false;
        for (const Box& b : BOXES) inside = inside || FootprintDistance(p.x, p.z, b) < 0.4f - 1.0e-3f;
        if (inside || p.y < -1.0e-3f || p.y > 0.05f) ++off;
    }
    if (off > 0) std::fprintf(stderr, "warning: %d chasers not standing on the floor clear of the boxes\n", off);
    double sum = 0;
    for (double f : frames) sum += f;
    std::sort(frames.begin(), frames.end());
    const double n = static_cast<double>(frames.size());
    r.mean = sum / n;
    r.p95 = frames[frames.size() * 95 / 100];
    r.max = frames.back();
    r.nav = navSum / n;
    r.physics = physicsSum / n;
    r.rest = r.mean - r.nav - r.physics;
    r.distance = distanceSum / n;
    r.overlap = overlapSamples ? overlapSum / overlapSamples : 0.0;
    r.sampled = overlapSamples ? sampledSum / overlapSamples : 0.0;
    r.packed = overlapSamples ? packedSum / overlapSamples : 0.0;
    r.charged = overlapSamples ? chargedSum / overlapSamples : 0.0;
    Scale(r.stages, 1.0 / n);
    r.digest = Digest(chasers);
    r.ok = true;
    return r;
}

const char* Name(Crowd c) { return c == Crowd::Ours ? "ours" : "dtCrowd"; }

void Print(const Result& r, Mode mode) {
    std::printf(
        "%-7s N=%-6d avoidance %-4s  mean %8.3f  p95 %8.3f  max %8.3f ms/frame | nav %7.3f  physics %7.3f  rest "
        "%7.3f | chase distance %6.2f m | overlapping %5.1f %% | digest %016llx\n",
        Name(r.crowd), r.chasers, ModeName(mode), r.mean, r.p95, r.max, r.nav, r.physics, r.rest, r.distance,
        r.overlap, static_cast<unsigned long long>(r.digest));
    std::printf("        as solid bodies (each second): chase distance %.2f m, at least %.2f m if no two could "
                "overlap (%.1f %% of the chasers nearer than that allows)\n",
                r.sampled, r.packed, r.charged);
    if (r.crowd == Crowd::Ours) {
        const engine::NavStepTimes& t = r.stages;
        std::printf("        nav stages ms: follow %.3f  paths %.3f  gather %.3f  corridors %.3f  neighbours %.3f  "
                    "steering %.3f  avoidance %.3f  integration %.3f  collisions %.3f  surface %.3f  (agents in/out "
                    "%.3f)\n",
                    t.follow, t.paths, t.gather, t.corridors, t.neighbours, t.steering, t.avoidance, t.integration,
                    t.collisions, t.surface, r.nav - t.Total());
        std::printf("        built in %.1f ms (%.2f us a chaser: object, capsule, agent, script)\n", r.build,
                    1000.0 * r.build / r.chasers);
    }
    std::fflush(stdout);
}

void PrintGrowth(const std::vector<Result>& results, Mode mode) {
    for (size_t i = 1; i < results.size(); ++i) {
        const double grow = static_cast<double>(results[i].chasers) / results[i - 1].chasers;
        std::printf("  %-7s avoidance %-4s N %5d -> %5d (x%.1f): mean ms x%.2f, per chaser x%.2f",
                    Name(results[i].crowd), ModeName(mode), results[i - 1].chasers, results[i].chasers, grow,
                    results[i].mean / results[i - 1].mean, results[i].mean / results[i - 1].mean / grow);
        // Ours only: the stock crowd's agents are added after its capsules are built.
        if (results[i].crowd == Crowd::Ours)
            std::printf("; building, per chaser x%.2f", results[i].build / results[i - 1].build / grow);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    int count = 1000;
    bool growth = false, peer = false, peerOnly = false, threadRows = false;
    std::string avoidanceArg;
    std::vector<Mode> modes = {Mode::On, Mode::Off};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--growth") == 0) {
            growth = true;
        } else if (std::strcmp(argv[i], "--thread-rows") == 0) {
            threadRows = true;
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            engine::Config::Set("core.workerThreads", argv[++i]);
        } else if (std::strcmp(argv[i], "--peer") == 0 && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v == "dtcrowd" || v == "dtcrowd-only") {
                peer = true;
                peerOnly = v == "dtcrowd-only";
            } else {
                count = -1;
            }
        } else if (std::strcmp(argv[i], "--avoidance") == 0 && i + 1 < argc) {
            const std::string v = argv[++i];
            avoidanceArg = v;
            if (v == "on")
                modes = {Mode::On};
            else if (v == "flow")
                modes = {Mode::Flow};
            else if (v == "off")
                modes = {Mode::Off};
            else if (v == "both")
                modes = {Mode::On, Mode::Off};
            else if (v == "all")
                modes = {Mode::On, Mode::Flow, Mode::Off};
            else
                count = -1;
        } else if (std::atoi(argv[i]) > 0) {
            count = std::atoi(argv[i]);
        } else {
            count = -1;
        }
        if (count <= 0) {
            std::fprintf(stderr, "usage: chase_bench [N] [--avoidance on|flow|off|both|all] [--growth] [--threads T] "
                                 "[--peer dtcrowd|dtcrowd-only] [--thread-rows]\n");
            return 2;
        }
    }
    if (threadRows) {
        // The pool is sized once per process: one run of this program per thread count.
        int failed = 0;
        for (int threads : {1, 2, 4}) {
            std::string cmd = std::string("\"") + argv[0] + "\" " + std::to_string(count) + " --threads " +
                              std::to_string(threads) + (avoidanceArg.empty() ? "" : " --avoidance " + avoidanceArg);
            std::fflush(stdout);
            failed += std::system(cmd.c_str()) != 0;
        }
        return failed ? 1 : 0;
    }
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::Log::SetConsole(false);
    engine::Application::SetHeadless(true);
    engine::Config::Set("headless", "1");
    engine::Config::Set("sim.deterministic", "1");

    std::printf("chase bench: %d warm-up + %d measured frames at 1/60 s, one physics step per frame, %d threads\n",
                WARMUP_FRAMES, MEASURED_FRAMES, engine::WorkerPool::ConfiguredThreads());
    const std::vector<int> counts = growth ? std::vector<int>{10, 100, 1000, 3000, 10000} : std::vector<int>{count};
    std::vector<Crowd> crowds = {Crowd::Ours};
    if (peer) crowds.push_back(Crowd::DtCrowd);
    if (peerOnly) crowds = {Crowd::DtCrowd};
    for (Mode mode : modes) {
        std::vector<std::vector<Result>> results(crowds.size());
        for (int n : counts)
            for (size_t c = 0; c < crowds.size(); ++c) {
                Result r = Run(n, mode, crowds[c]);
                if (!r.ok) return 1;
                Print(r, mode);
                results[c].push_back(r);
            }
        for (const std::vector<Result>& curve : results) PrintGrowth(curve, mode);
        if (peer && !peerOnly)
            for (size_t i = 0; i < counts.size(); ++i)
                std::printf("  N=%-6d avoidance %-4s: ours %.1fx faster than dtCrowd; chase distance %.2f m vs %.2f m "
                            "(overlapping %.1f %% vs %.1f %%); as solid bodies %.2f m vs %.2f m\n",
                            counts[i], ModeName(mode), results[1][i].mean / results[0][i].mean,
                            results[0][i].distance, results[1][i].distance, results[0][i].overlap,
                            results[1][i].overlap, results[0][i].packed, results[1][i].packed);
    }
    return 0;
}
