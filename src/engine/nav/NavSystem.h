#pragma once
// NavSystem: the navigation surface and agent crowd of one engine World. The surface is
// baked from the static, non-trigger colliders when a scene has loaded (and on first need,
// for levels built by code); agents move after every Update, in game time. Settings (units,
// degrees): "nav.cellSize" 0.2, "nav.agentRadius" 0.5, "nav.agentHeight" 2, "nav.agentMaxClimb"
// 0.4, "nav.agentMaxSlope" 45, "nav.pathsPerUpdate" 32. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavSurface.h"

namespace engine {

class NavMeshAgent;

class NavSystem : public System {
public:
    ~NavSystem() override;
    // The system of the current world, or nullptr.
    static NavSystem* Get();

    // Builds the surface from the static colliders now, replacing the old one; agents are put
    // on the new one. False (logged) when there is nothing walkable.
    bool Bake();
    // The surface, or nullptr before a bake.
    const NavSurface* Surface() const { return m_surface.get(); }
    // True when no bake has been tried since the last scene load.
    bool BakePending() const { return m_dirty; }

    void OnSceneLoaded(int buildIndex) override;
    void AfterUpdate(float dt) override;

    // Called by NavMeshAgent when it becomes live / stops being live.
    void Add(NavMeshAgent* agent);
    void Remove(NavMeshAgent* agent);
    NavCrowd* Crowd() { return m_crowd.get(); }
    // Wall time of the last navigation step (agents in, crowd update, agents out), ms.
    double LastStepMs() const { return m_lastStepMs; }

private:
    std::unique_ptr<NavSurface> m_surface;
    std::unique_ptr<NavCrowd> m_crowd;
    std::vector<Ref<NavMeshAgent>> m_agents;
    std::vector<uint8_t> m_followed; // per agent: followed its mover in parallel this step
    bool m_dirty = true;
    double m_lastStepMs = 0.0;
};

} // namespace engine
