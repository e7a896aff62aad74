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
// capsule moves included; the rest: chaser scripts, transforms, ...) and the chase quality: the mean distance from chaser to
// target over the measured frames (lower is better), with crowd avoidance on and off.
// Usage: chase_bench [N] [--avoidance on|off|both] [--growth] [--threads T]
//   N          number of chasers (default 1000)
//   --growth   runs N = 10, 100, 1000, 3000, 10000 and prints the growth ratios
//   --threads  worker threads of the crowd step, the main thread included (core.workerThreads)
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/WorkerPool.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "gameplay/EnemyController.h"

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

void Chaser(engine::World& world, int i, glm::vec3 at, bool avoidance) {
    engine::GameObject* go = world.CreateUnattached("Chaser" + std::to_string(i), nullptr);
    go->SetTag("Enemy");
    go->SetLayer(CHASER_LAYER);
    go->GetTransform()->SetPosition(at);
    auto* cap = go->AddComponent<engine::CapsuleMover>();
    cap->SetCenter({0, 0.9f, 0});
    cap->SetRadius(0.4f);
    cap->SetHeight(1.8f);
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->SetMovedByPhysics(true);
    agent->SetSpeed(CHASER_SPEED);
    agent->SetRadius(0.4f);
    agent->SetHeight(1.8f);
    agent->SetObstacleAvoidance(avoidance ? engine::NavAvoidance::Medium : engine::NavAvoidance::None);
    go->AddComponent<EnemyController>()->minDistanceToPlayer = 0.0f;
    world.Attach(go, nullptr);
}

glm::vec3 TargetAt(double t) {
    const double a = ANGULAR_SPEED * t;
    return {static_cast<float>(CIRCLE_RADIUS * std::cos(a)), 0.0f, static_cast<float>(CIRCLE_RADIUS * std::sin(a))};
}

struct Result {
    int chasers = 0;
    double mean = 0, p95 = 0, max = 0;
    double nav = 0, physics = 0, rest = 0; // mean ms per frame
    double distance = 0;                   // mean chaser-target distance, m
    bool ok = false;
};

Result Run(int count, bool avoidance) {
    Result r;
    r.chasers = count;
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
    for (int i = 0; i < count; ++i) {
        Chaser(world, i, spawn[static_cast<size_t>(i)], avoidance);
    }
    for (engine::GameObject* go : world.FindAllTagged("Enemy")) chasers.push_back(go->GetTransform());

    engine::NavSystem* nav = engine::NavSystem::Get();
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Get();
    std::vector<double> frames;
    frames.reserve(MEASURED_FRAMES);
    double navSum = 0, physicsSum = 0, distanceSum = 0;
    for (int f = 0; f < WARMUP_FRAMES + MEASURED_FRAMES; ++f) {
        // The frame about to run ends at game time (f + 1) / 60.
        const glm::vec3 at = TargetAt(static_cast<double>(f + 1) * FRAME);
        target->GetTransform()->SetPosition(at);
        const auto t0 = Clock::now();
        world.RunFrame(FRAME);
        const double ms = Ms(Clock::now() - t0);
        if (f < WARMUP_FRAMES) continue;
        frames.push_back(ms);
        navSum += nav ? nav->LastStepMs() : 0.0;
        physicsSum += physics ? physics->FrameStepMs() : 0.0;
        double d = 0;
        for (engine::Transform* t : chasers) {
            const glm::vec3 p = t->Position();
            d += std::sqrt((p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z));
        }
        distanceSum += d / static_cast<double>(std::max<size_t>(1, chasers.size()));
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
    r.ok = true;
    return r;
}

void Print(const Result& r, bool avoidance) {
    std::printf(
        "N=%-6d avoidance %-3s  mean %8.3f  p95 %8.3f  max %8.3f ms/frame | nav %7.3f  physics %7.3f  rest %7.3f | "
        "chase distance %6.2f m\n",
        r.chasers, avoidance ? "on" : "off", r.mean, r.p95, r.max, r.nav, r.physics, r.rest, r.distance);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    int count = 1000;
    bool growth = false;
    std::vector<bool> modes = {true, false};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--growth") == 0) {
            growth = true;
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            engine::Config::Set("core.workerThreads", argv[++i]);
        } else if (std::strcmp(argv[i], "--avoidance") == 0 && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v == "on")
                modes = {true};
            else if (v == "off")
                modes = {false};
            else if (v == "both")
                modes = {true, false};
            else
                count = -1;
        } else if (std::atoi(argv[i]) > 0) {
            count = std::atoi(argv[i]);
        } else {
            count = -1;
        }
        if (count <= 0) {
            std::fprintf(stderr, "usage: chase_bench [N] [--avoidance on|off|both] [--growth] [--threads T]\n");
            return 2;
        }
    }
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::Log::SetConsole(false);
    engine::Application::SetHeadless(true);
    engine::Config::Set("headless", "1");
    engine::Config::Set("sim.deterministic", "1");

    std::printf("chase bench: %d warm-up + %d measured frames at 1/60 s, one physics step per frame, %d threads\n",
                WARMUP_FRAMES, MEASURED_FRAMES, engine::WorkerPool::ConfiguredThreads());
    const std::vector<int> counts = growth ? std::vector<int>{10, 100, 1000, 3000, 10000} : std::vector<int>{count};
    for (bool avoidance : modes) {
        std::vector<Result> results;
        for (int n : counts) {
            Result r = Run(n, avoidance);
            if (!r.ok) return 1;
            Print(r, avoidance);
            results.push_back(r);
        }
        for (size_t i = 1; i < results.size(); ++i) {
            const double grow = static_cast<double>(results[i].chasers) / results[i - 1].chasers;
            std::printf("  avoidance %-3s N %5d -> %5d (x%.1f): mean ms x%.2f, per chaser x%.2f\n",
                        avoidance ? "on" : "off", results[i - 1].chasers, results[i].chasers, grow,
                        results[i].mean / results[i - 1].mean, results[i].mean / results[i - 1].mean / grow);
        }
    }
    return 0;
}
