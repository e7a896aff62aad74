#pragma once
// The agents walking a NavSurface: each follows a path to its destination, steers around the
// others and stays on the surface. One Update per frame moves them all. Main thread only;
// the surface must outlive the crowd.
#include <compare>
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

namespace engine {

class NavSurface;

// Handle of an agent: slot + generation; reads as dead once the agent is removed.
struct NavAgentId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    // True when the handle was ever set (says nothing about the agent still existing).
    bool IsSet() const { return index != UINT32_MAX; }
    friend auto operator<=>(const NavAgentId&, const NavAgentId&) = default;
};

// How carefully an agent avoids the others: better quality costs more per agent and frame.
enum class NavAvoidance { None = 0, Low = 1, Medium = 2, Good = 3, High = 4 };

// Which neighbours an agent steers around. Spread: every one (a small pack fans out around
// what it chases). Flow: only those heading another way; the ones going its way are left to
// the collision stage, so a large crowd after one goal streams behind its front instead of
// spreading around it and keeps closer to the goal.
enum class NavCrowding { Spread = 0, Flow = 1 };

// Movement settings of one agent.
struct NavAgentParams {
    float radius = 0.5f;           // units
    float height = 2.0f;           // units
    float speed = 3.5f;            // top speed, units per second
    float acceleration = 8.0f;     // units per second squared
    float stoppingDistance = 0.0f; // the agent halts once its goal is this close, units
    NavAvoidance avoidance = NavAvoidance::Medium;
    NavCrowding crowding = NavCrowding::Spread;
};

// Wall time of the stages of the last NavCrowd::Update, ms (for benchmarks).
struct NavStepTimes {
    double follow = 0;      // agents walking to where the physics moved their objects
    double paths = 0;       // path ends sliding after moved goals, full path searches
    double gather = 0;      // stops, and the list of walking agents
    double corridors = 0;   // replans of short partial corridors, topology optimisation
    double neighbours = 0;  // proximity grid, walls and nearest agents
    double steering = 0;    // path corners, desired velocity, separation
    double avoidance = 0;   // obstacle avoidance sampling
    double integration = 0; // velocity and position
    double collisions = 0;  // overlapping agents pushed apart
    double surface = 0;     // back onto the surface along the corridors

    double Total() const {
        return follow + paths + gather + corridors + neighbours + steering + avoidance + integration + collisions +
               surface;
    }
};

class NavCrowd {
public:
    // A crowd on `surface` with room for `capacity` agents (it grows when full). Path
    // searches beyond `pathsPerUpdate` in one Update (or one per 32 agents, when more) wait for
    // the next one.
    explicit NavCrowd(const NavSurface& surface, int capacity = 64, int pathsPerUpdate = 32);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Adds an agent at the surface point nearest to `position`; an unset id when no surface
    // is near (within two units sideways and four up or down).
    NavAgentId AddAgent(glm::vec3 position, const NavAgentParams& params = {});
    // Removes an agent; dead ids are ignored.
    void RemoveAgent(NavAgentId id);
    // True while the agent exists.
    bool IsAlive(NavAgentId id) const;
    // Number of live agents.
    int AgentCount() const;

    // Replaces an agent's movement settings.
    void SetParams(NavAgentId id, const NavAgentParams& params);
    const NavAgentParams& Params(NavAgentId id) const;

    // Sends the agent towards the surface point nearest to `destination`; false (and the old
    // destination kept) when no surface is near it. An agent already walking a whole path
    // slides its end after the new destination at the next Update (all such agents at once);
    // one that cannot gets a new search then.
    bool SetDestination(NavAgentId id, glm::vec3 destination);
    // Forgets the destination; the agent slows to a halt.
    void ResetPath(NavAgentId id);
    // True while the agent has a destination.
    bool HasDestination(NavAgentId id) const;
    // The destination on the surface (the agent's position when it has none).
    glm::vec3 Destination(NavAgentId id) const;
    // True while a path search for the agent is still waiting its turn.
    bool PathPending(NavAgentId id) const;
    // Distance left along the path; infinity while it is not known yet.
    float RemainingDistance(NavAgentId id) const;

    // A stopped agent keeps its destination but slows to a halt; clearing it walks on.
    void SetStopped(NavAgentId id, bool stopped);
    bool IsStopped(NavAgentId id) const;

    // Overwrites the agent's current velocity (zero halts it at once); steering goes on from it.
    void SetVelocity(NavAgentId id, glm::vec3 velocity);
    glm::vec3 Velocity(NavAgentId id) const;
    // Current position on the surface.
    glm::vec3 Position(NavAgentId id) const;
    // Moves the agent to the surface point nearest to `position` without walking and
    // forgets its path; false (agent unchanged) when no surface is near.
    bool Warp(NavAgentId id, glm::vec3 position);

    // The agent's object was moved by something else (the physics): at the start of the next
    // Update the agent walks there along the surface, keeping its path; when the surface does
    // not let it get within its radius of `position` (a fall, a push, a teleport) it is
    // warped to the surface point nearest to it instead.
    void Follow(NavAgentId id, glm::vec3 position);

    // Advances every agent by dt seconds of game time.
    void Update(float dt);
    // Where the last Update spent its time.
    const NavStepTimes& LastStepTimes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
