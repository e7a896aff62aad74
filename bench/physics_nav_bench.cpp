// Physics and navigation cost as the work grows: ray casts against a level, trigger steps,
// batches of capsule moves against the level (one walking step each, as the capsule movers
// do), crowd updates of 10/100/1000 chasing agents by avoidance quality, and whole frames of a
// World with that many agents carrying capsule colliders. Times are per iteration in ms;
// the "BigO" rows give the fitted growth.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

struct Box {
    glm::vec3 centre;
    glm::vec3 half;
};

// A 120 x 120 level: floor, a grid of pillars and four long walls with gaps.
const std::vector<Box>& Level() {
    static const std::vector<Box> boxes = [] {
        std::vector<Box> b;
        b.push_back({{0, -0.5f, 0}, {60, 0.5f, 60}});
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j)
                if ((i + j) % 3 == 0) b.push_back({{-55.0f + i * 10.0f, 1.5f, -55.0f + j * 10.0f}, {1, 1.5f, 1}});
        for (float z : {-30.0f, 30.0f}) {
            b.push_back({{-25, 1.5f, z}, {20, 1.5f, 0.5f}});
            b.push_back({{30, 1.5f, z}, {15, 1.5f, 0.5f}});
        }
        return b;
    }();
    return boxes;
}

const NavSurface& LevelSurface() {
    static const std::unique_ptr<NavSurface> surface = [] {
        NavGeometry g;
        for (const Box& b : Level()) g.AddBox(b.centre, b.half);
        NavBuildResult r = NavSurface::Build(g);
        if (!r) Log::Error(r.error);
        return std::move(r.surface);
    }();
    return *surface;
}

// The level's boxes as static bodies.
void AddLevel(PhysicsWorld& world) {
    for (const Box& b : Level()) {
        BodyDesc d;
        d.shape = ShapeDesc::Box(b.half);
        d.position = b.centre;
        d.isStatic = true;
        world.CreateBody(d);
    }
}

// Spawn points on the surface, spread over the level.
std::vector<glm::vec3> SpawnPoints(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-50.0f, 50.0f);
    std::vector<glm::vec3> out;
    while (static_cast<int>(out.size()) < n)
        if (auto p = LevelSurface().NearestPoint({u(rng), 0, u(rng)}, {0.5f, 2, 0.5f})) out.push_back(*p);
    return out;
}

// The player the chasers run at: circling the middle of the level.
glm::vec3 PlayerAt(int frame) {
    const float a = frame * 0.01f;
    return {20.0f * std::cos(a), 0.0f, 20.0f * std::sin(a)};
}

void BM_Raycast1000(benchmark::State& state) {
    PhysicsWorld world;
    AddLevel(world);
    for (const glm::vec3& p : SpawnPoints(1000)) {
        BodyDesc d;
        d.shape = ShapeDesc::Capsule(0.5f, 2.0f);
        d.position = p + glm::vec3(0, 1, 0);
        d.isTrigger = true;
        world.CreateBody(d);
    }
    const float length = static_cast<float>(state.range(0));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-50.0f, 50.0f), angle(0.0f, 6.2831853f);
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;
    for (int i = 0; i < 1000; ++i) {
        const float a = angle(rng);
        rays.push_back({{u(rng), 1.6f, u(rng)}, {std::cos(a), -0.1f, std::sin(a)}});
    }
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [o, d] : rays) hits += world.Raycast(o, d, length).has_value();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits_per_1000"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast1000)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_TriggerStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PhysicsWorld world;
    AddLevel(world);
    // The floor is on its own layer, which chaser triggers ignore (as the game's content does).
    world.SetLayerCollision(0, 9, false);
    std::vector<BodyId> ids;
    const std::vector<glm::vec3> spawn = SpawnPoints(n);
    for (const glm::vec3& p : spawn) {
        BodyDesc d;
        d.shape = ShapeDesc::Capsule(0.5f, 2.0f);
        d.position = p + glm::vec3(0, 1, 0);
        d.isTrigger = true;
        d.layer = 9;
        ids.push_back(world.CreateBody(d));
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < ids.size(); ++i)
            world.SetTransform(ids[i], spawn[i] + glm::vec3(0.02f * (frame % 50), 1, 0), glm::quat(1, 0, 0, 0));
        benchmark::DoNotOptimize(world.Step().size());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_TriggerStep)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// One physics step of n capsules walking over the level at 4 units a second, each step
// starting where the last one ended.
void BM_CapsuleBatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PhysicsWorld world;
    AddLevel(world);
    CharacterMoveSettings s;
    s.radius = 0.4f;
    s.height = 1.8f;
    std::vector<CharacterMoveRequest> in;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<glm::vec3> walk;
    for (const glm::vec3& p : SpawnPoints(n)) {
        in.push_back({p + glm::vec3(0, 0.92f, 0), {}, s, BodyId{}});
        const float a = angle(rng);
        walk.push_back({4.0f * std::cos(a) / 60.0f, -0.003f, 4.0f * std::sin(a) / 60.0f});
    }
    std::vector<CharacterMoveResult> out(in.size());
    int step = 0;
    for (auto _ : state) {
        // Two seconds out and two back, so that the capsules stay in the level however long
        // the measurement runs.
        const float way = (step++ / 120) % 2 == 0 ? 1.0f : -1.0f;
        for (size_t i = 0; i < in.size(); ++i) in[i].delta = {way * walk[i].x, walk[i].y, way * walk[i].z};
        world.MoveCharacters(in, out);
        for (size_t i = 0; i < in.size(); ++i) in[i].position = out[i].position;
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_CapsuleBatch)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    NavAgentParams p;
    p.avoidance = static_cast<NavAvoidance>(state.range(1));
    p.stoppingDistance = 1.0f;
    NavCrowd crowd(LevelSurface(), n);
    std::vector<NavAgentId> ids;
    for (const glm::vec3& s : SpawnPoints(n)) ids.push_back(crowd.AddAgent(s, p));
    int frame = 0;
    // Let the first wave of path searches finish so the loop measures steady chasing.
    for (; frame < 120; ++frame) {
        for (NavAgentId id : ids) crowd.SetDestination(id, PlayerAt(frame));
        crowd.Update(1.0f / 60.0f);
    }
    for (auto _ : state) {
        ++frame;
        for (NavAgentId id : ids) crowd.SetDestination(id, PlayerAt(frame));
        crowd.Update(1.0f / 60.0f);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_CrowdUpdate)
    ->ArgsProduct({{10, 100, 1000}, {0, 1, 2, 4}})
    ->ArgNames({"agents", "avoidance"})
    ->Unit(benchmark::kMillisecond);

// A whole engine frame: every agent is a scene object with a trigger capsule and a nav agent
// and gets the player's position as its destination each frame, as the chasers do.
void BM_WorldFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Log::SetConsole(false);
    World world;
    Time::SetFixedDeltaTime(0.02f);
    for (const Box& b : Level()) {
        GameObject* g = world.CreateGameObject("Level");
        g->GetTransform()->SetPosition(b.centre);
        auto* c = g->AddComponent<BoxCollider>();
        c->SetSize(b.half * 2.0f);
        c->SetIsStatic(true);
    }
    Physics::IgnoreLayerCollision(0, 9);
    std::vector<NavMeshAgent*> agents;
    for (const glm::vec3& s : SpawnPoints(n)) {
        GameObject* g = world.CreateGameObject("Enemy");
        g->SetLayer(9);
        g->GetTransform()->SetPosition(s);
        auto* cap = g->AddComponent<CapsuleCollider>();
        cap->SetCenter({0, 1, 0});
        cap->SetIsTrigger(true);
        auto* a = g->AddComponent<NavMeshAgent>();
        a->SetObstacleAvoidance(static_cast<NavAvoidance>(state.range(1)));
        a->SetStoppingDistance(1.0f);
        agents.push_back(a);
    }
    int frame = 0;
    auto one = [&] {
        ++frame;
        for (NavMeshAgent* a : agents) a->SetDestination(PlayerAt(frame));
        world.RunFrame(1.0f / 60.0f);
    };
    for (int i = 0; i < 120; ++i) one();
    for (auto _ : state) one();
    state.SetComplexityN(n);
}
BENCHMARK(BM_WorldFrame)
    ->ArgsProduct({{10, 100, 1000}, {1, 2}})
    ->ArgNames({"agents", "avoidance"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
