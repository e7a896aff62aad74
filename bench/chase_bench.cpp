// The chase workload, headless: a 100 x 100 floor with eight 8 x 4 x 8 box obstacles and a
// navigation surface baked from them; N chasers (EnemyController on trigger capsules with
// navigation agents, speed 4) chase a player object that circles the centre at radius 30 and
// 4 units per second. Fixed 60 fps steps: 60 warm-up frames, then 600 measured frames of the
// whole world (input, physics with trigger pairs, chaser updates, crowd, routines, ...).
// Then 1,000 ray casts across the level. Usage: chase_bench [N] [--chaser-pairs]
//   N               number of chasers (default 100)
//   --chaser-pairs  let chaser capsules report overlaps with each other too (by default they
//                   sit on a layer that ignores itself, as a level with many chasers would set)
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "gameplay/EnemyController.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int WARMUP_FRAMES = 60;
constexpr int MEASURED_FRAMES = 600;
constexpr int CHASER_LAYER = 8;
constexpr float CIRCLE_RADIUS = 30.0f;
constexpr float PLAYER_SPEED = 4.0f;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Static(engine::World& world, const char* name, glm::vec3 centre, glm::vec3 size) {
    engine::GameObject* g = world.CreateGameObject(name);
    g->GetTransform()->SetPosition(centre);
    auto* c = g->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    c->SetIsStatic(true);
}

void Chaser(engine::World& world, int i, glm::vec3 at) {
    engine::GameObject* go = world.CreateUnattached("Chaser" + std::to_string(i), nullptr);
    go->SetTag("Enemy");
    go->SetLayer(CHASER_LAYER);
    go->GetTransform()->SetPosition(at);
    auto* cap = go->AddComponent<engine::CapsuleCollider>();
    cap->SetCenter({0, 1, 0});
    cap->SetRadius(0.5f);
    cap->SetIsTrigger(true);
    go->AddComponent<engine::NavMeshAgent>()->SetSpeed(4.0f);
    go->AddComponent<EnemyController>();
    world.Attach(go, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    int count = 100;
    bool chaserPairs = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--chaser-pairs") == 0) chaserPairs = true;
        else if (std::atoi(argv[i]) > 0) count = std::atoi(argv[i]);
        else {
            std::fprintf(stderr, "usage: chase_bench [N] [--chaser-pairs]\n");
            return 2;
        }
    }
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::Log::SetConsole(false);
    engine::Application::SetHeadless(true);
    engine::Config::Set("headless", "1");
    engine::Config::Set("sim.deterministic", "1");
    engine::Random::Seed(7);

    engine::World world;
    Static(world, "Floor", {0, -0.5f, 0}, {100, 1, 100});
    for (int k = 0; k < 8; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / 8.0f + 0.3f;
        Static(world, "Obstacle", {20.0f * std::cos(a), 2.0f, 20.0f * std::sin(a)}, {8, 4, 8});
    }
    if (!engine::NavMesh::Bake()) {
        std::fprintf(stderr, "the navigation surface could not be built\n");
        return 1;
    }
    if (!chaserPairs) engine::Physics::IgnoreLayerCollision(CHASER_LAYER, CHASER_LAYER);

    engine::GameObject* player = world.CreateGameObject("Player");
    player->SetTag("Player");
    // Chasers start scattered over the floor, on the surface, off the obstacles.
    for (int i = 0; i < count;) {
        const glm::vec3 p(engine::Random::Range(-46.0f, 46.0f), 0.0f, engine::Random::Range(-46.0f, 46.0f));
        if (auto on = engine::NavMesh::SamplePosition(p, 0.5f)) Chaser(world, i++, *on);
    }

    float angle = 0.0f;
    std::vector<double> frames;
    frames.reserve(MEASURED_FRAMES);
    for (int f = 0; f < WARMUP_FRAMES + MEASURED_FRAMES; ++f) {
        angle += PLAYER_SPEED / CIRCLE_RADIUS * FRAME;
        player->GetTransform()->SetPosition({CIRCLE_RADIUS * std::cos(angle), 0, CIRCLE_RADIUS * std::sin(angle)});
        const auto t0 = Clock::now();
        world.RunFrame(FRAME);
        if (f >= WARMUP_FRAMES) frames.push_back(Ms(Clock::now() - t0));
    }
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames) sum += f;

    // 1,000 horizontal rays at knee height from scattered points, 60 units long.
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;
    for (int i = 0; i < 1000; ++i) {
        const float a = engine::Random::Range(0.0f, glm::two_pi<float>());
        rays.push_back({{engine::Random::Range(-45.0f, 45.0f), 0.5f, engine::Random::Range(-45.0f, 45.0f)},
                        {std::cos(a), 0.0f, std::sin(a)}});
    }
    // Timed twice: against everything (the chasers' trigger capsules included), and against
    // the level's solid layer only, as the player's interaction ray is.
    auto timeRays = [&](uint32_t mask, engine::QueryTriggerInteraction triggers, int& hits) {
        hits = 0;
        const int rounds = 20;
        const auto r0 = Clock::now();
        for (int round = 0; round < rounds; ++round)
            for (const auto& [origin, dir] : rays) {
                engine::RaycastHit hit;
                hits += engine::Physics::Raycast(origin, dir, hit, 60.0f, mask, triggers);
            }
        hits /= rounds;
        return Ms(Clock::now() - r0) / rounds;
    };
    int hitsAll = 0, hitsLevel = 0;
    const double rayAllMs = timeRays(engine::Physics::DEFAULT_RAYCAST_LAYERS, engine::QueryTriggerInteraction::UseGlobal, hitsAll);
    const double rayLevelMs = timeRays(1u, engine::QueryTriggerInteraction::Ignore, hitsLevel);

    std::printf("chase bench: %d chasers%s, %d warm-up + %d measured frames at 60 fps\n", count,
                chaserPairs ? " (chaser-chaser trigger pairs on)" : "", WARMUP_FRAMES, MEASURED_FRAMES);
    std::printf("mean ms per frame: %.3f  (median %.3f, p95 %.3f, max %.3f)\n", sum / static_cast<double>(frames.size()),
                frames[frames.size() / 2], frames[frames.size() * 95 / 100], frames.back());
    std::printf("1000 ray casts: %.3f ms against every layer (%d hit), %.3f ms against the level layer only (%d hit)\n",
                rayAllMs, hitsAll, rayLevelMs, hitsLevel);
    return 0;
}
