#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/SlotList.h"
#include "engine/core/WorkerPool.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

// Settings read here.
ENGINE_CONFIG_FLOAT("nav.cellSize", 0.01, 10.0);
ENGINE_CONFIG_FLOAT("nav.agentRadius", 0.01, 100.0);
ENGINE_CONFIG_FLOAT("nav.agentHeight", 0.01, 100.0);
ENGINE_CONFIG_FLOAT("nav.agentMaxClimb", 0.0, 100.0);
ENGINE_CONFIG_FLOAT("nav.agentMaxSlope", 0.0, 90.0);
ENGINE_CONFIG_INT("nav.pathsPerUpdate", 1, 1 << 20);

namespace engine {

namespace {

// Each field's own default is passed as the fallback. Fields not read here, such as cellHeight and
// the region sizes, stay at their defaults.
NavBuildSettings SettingsFromConfig() {
    NavBuildSettings s;
    s.cellSize = Config::GetFloat("nav.cellSize", s.cellSize);
    s.agentRadius = Config::GetFloat("nav.agentRadius", s.agentRadius);
    s.agentHeight = Config::GetFloat("nav.agentHeight", s.agentHeight);
    s.agentMaxClimb = Config::GetFloat("nav.agentMaxClimb", s.agentMaxClimb);
    s.agentMaxSlope = Config::GetFloat("nav.agentMaxSlope", s.agentMaxSlope);
    return s;
}

// Triangles of every static solid collider. Spheres and capsules go in as their boxes:
// the surface only needs to know where agents cannot stand.
int CollectGeometry(NavGeometry& g) {
    PhysicsSystem* physics = PhysicsSystem::Get();
    if (!physics) return 0;
    int sources = 0;
    for (Collider* c : physics->Colliders()) {
        if (!c->IsStatic() || c->IsTrigger() || !c->IsLive()) continue;
        glm::vec3 centre;
        glm::quat rot;
        ShapeDesc shape;
        c->WorldPose(centre, rot, shape);
        glm::vec3 half = shape.halfExtents;
        if (shape.type == ShapeType::Sphere) half = glm::vec3(shape.radius);
        // A capsule of radius 0.5 and height 2 becomes half extents (0.5, 1, 0.5), turned with the
        // collider.
        if (shape.type == ShapeType::Capsule) half = glm::vec3(shape.radius, shape.height * 0.5f, shape.radius);
        g.AddBox(centre, half, rot);
        ++sources;
    }
    return sources;
}

} // namespace

namespace {
// The last system found and its world: every agent asks for it several times a frame, and the
// world's lookup goes through all its systems.
World* g_foundWorld = nullptr;
NavSystem* g_found = nullptr;
} // namespace

NavSystem* NavSystem::Get() {
    World* w = World::TryCurrent();
    if (!w) return nullptr;
    if (w == g_foundWorld && g_found) return g_found;
    NavSystem* s = w->GetSystem<NavSystem>();
    if (s) {
        g_foundWorld = w;
        g_found = s;
    }
    return s;
}

NavSystem::~NavSystem() {
    if (g_found != this) return;
    g_found = nullptr;
    g_foundWorld = nullptr;
}

// Takes the agents off the old crowd while it still exists, then drops the crowd before the
// surface it was built on. After a failure both stay null and the agents remain off the surface.
bool NavSystem::Bake() {
    for (const Ref<NavMeshAgent>& r : m_agents)
        if (NavMeshAgent* a = r.Get()) a->Unplace();
    m_crowd.reset();
    m_surface.reset();
    // Cleared before trying, so AfterUpdate does not repeat a failed bake every frame; the next
    // scene load sets it again.
    m_dirty = false;

    const auto started = std::chrono::steady_clock::now();
    NavGeometry geometry;
    const int sources = CollectGeometry(geometry);
    if (sources == 0) {
        Log::Warning("navigation surface: no static colliders to build from");
        return false;
    }
    NavBuildResult built = NavSurface::Build(geometry, SettingsFromConfig());
    if (!built) {
        Log::Error(built.error + " (" + std::to_string(sources) + " static colliders)");
        return false;
    }
    m_surface = std::move(built.surface);
    // Room for at least 64 agents: 10 registered gives 64, 100 gives 100.
    m_crowd = std::make_unique<NavCrowd>(*m_surface, std::max<int>(64, static_cast<int>(m_agents.size())),
                                         std::max(1, Config::GetInt("nav.pathsPerUpdate", 32)));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char line[160];
    std::snprintf(line, sizeof(line), "navigation surface: %d polygons from %d static colliders in %.1f ms",
                  m_surface->PolygonCount(), sources, ms);
    Log::Info(line);
    // The result of Place is ignored: an agent with no ground nearby does not make the bake fail.
    for (const Ref<NavMeshAgent>& r : m_agents)
        if (NavMeshAgent* a = r.Get()) a->Place(*m_crowd);
    return true;
}

void NavSystem::OnSceneLoaded(int) {
    for (const Ref<NavMeshAgent>& r : m_agents)
        if (NavMeshAgent* a = r.Get()) a->Unplace();
    m_crowd.reset();
    m_surface.reset();
    m_dirty = true;
    // Scenes without agents (menus) build nothing until an agent appears.
    if (!m_agents.empty()) Bake();
}

void NavSystem::AfterUpdate(float dt) {
    if (!m_crowd && m_dirty && !m_agents.empty()) Bake();
    m_lastStepMs = 0.0;
    if (!m_crowd || !(dt > 0.0f)) return;
    const auto started = std::chrono::steady_clock::now();
    // No agent code runs between these loops, so the list cannot change under them. Agents
    // moved by their capsules tell the crowd where they went in parallel (each its own slot);
    // the rest (placing, warping, a missing mover) run on this thread, in order, after them.
    WorkerPool& pool = WorkerPool::Shared();
    const int count = static_cast<int>(m_agents.size());
    m_followed.assign(m_agents.size(), 0);
    pool.ParallelFor(count, 64, [&](int begin, int end, int) {
        for (int i = begin; i < end; ++i)
            if (NavMeshAgent* a = m_agents[static_cast<size_t>(i)].Get())
                m_followed[static_cast<size_t>(i)] = a->FollowMover(*m_crowd);
    });
    for (size_t i = 0; i < m_agents.size(); ++i)
        if (!m_followed[i])
            if (NavMeshAgent* a = m_agents[i].Get()) a->BeforeStep(*m_crowd);
    m_crowd->Update(dt);
    // Each agent writes back only its own object (transform, mover) and reads the crowd, so
    // they do it in parallel. A missing mover is reported by BeforeStep, on this thread.
    const NavCrowd& crowd = *m_crowd;
    pool.ParallelFor(static_cast<int>(m_agents.size()), 64, [&](int begin, int end, int) {
        for (int i = begin; i < end; ++i)
            if (NavMeshAgent* a = m_agents[static_cast<size_t>(i)].Get()) a->AfterStep(crowd, dt);
    });
    m_lastStepMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void NavSystem::Add(NavMeshAgent* agent) { AddPlaced(m_agents, agent, &NavMeshAgent::m_systemIndex); }

void NavSystem::Remove(NavMeshAgent* agent) { RemovePlaced(m_agents, agent, &NavMeshAgent::m_systemIndex); }

ENGINE_SYSTEM(NavSystem, 300);

} // namespace engine
