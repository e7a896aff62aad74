// NavSurface: building from triangles and path queries; NavCrowd: agents walking it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavSurface.h"

using namespace engine;

namespace {

// A 40 x 40 floor (top at y = 0) split by a wall along z = 0 from x = -20 to x = 10, so the
// only way between the halves is the gap at x 10..20. A tall block stands at (-12, -12).
NavGeometry WalledFloor() {
    // AddBox takes a centre and half extents. The wall at x = -5 with half length 15 reaches from
    // -20 to 10, and its half height of 1.5 around y = 1.5 makes it 3 high.
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {20, 0.5f, 20});
    g.AddBox({-5, 1.5f, 0}, {15, 1.5f, 0.5f});
    g.AddBox({-12, 1.5f, -12}, {2, 1.5f, 2});
    return g;
}

const NavSurface& Surface() {
    // Built on first use and then shared by the tests, which get it as const. It lives until the
    // program ends, so it outlasts each crowd made on it.
    static const NavBuildResult built = NavSurface::Build(WalledFloor());
    EXPECT_TRUE(built) << built.error;
    return *built.surface;
}

// True when the segment a-b passes through the wall (crosses z = 0 left of its end at x = 10).
bool CrossesWall(glm::vec3 a, glm::vec3 b) {
    // Ends on the same side of z = 0 cannot cross. Past this line the two z values have different
    // signs, so the division below has no zero divisor.
    if ((a.z < 0) == (b.z < 0) || a.z == b.z) return false;
    // The share of the way from a to b at which z reaches 0. From (0, 0, -5) to (12, 0, 5) it is
    // 0.5, so the crossing lies at x = 6, inside the wall. With b at x = 24 it would lie at 12, in
    // the gap.
    const float t = a.z / (a.z - b.z);
    return a.x + (b.x - a.x) * t < 10.0f;
}

// Steps the crowd at 60 Hz for up to `seconds`, until `done` holds.
template <typename Done>
void Simulate(NavCrowd& crowd, float seconds, Done done) {
    // The condition runs before each step, so it also sees the start and can record values along
    // the way. When the time runs out it has not seen the result of the last step. 20 seconds are
    // at most 1200 steps.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) crowd.Update(1.0f / 60.0f);
}

} // namespace

TEST(NavSurface, BuildRefusesUnusableInputWithAReason) {
    struct Case {
        const char* why;
        NavGeometry geometry;
        NavBuildSettings settings;
        const char* reason;
    };
    NavGeometry badIndex;
    badIndex.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
    badIndex.indices = {0, 1, 3};
    NavGeometry notFinite;
    notFinite.AddTriangle({0, 0, 0}, {1, std::numeric_limits<float>::quiet_NaN(), 0}, {0, 0, 1});
    NavGeometry wallOnly;
    // The triangle rises 4 units over a depth of 2, about 63 degrees, so it is valid geometry with
    // nothing to walk on.
    wallOnly.AddTriangle({0, 0, 0}, {4, 0, 0}, {0, 4, 2});
    NavBuildSettings zeroCell;
    zeroCell.cellSize = 0;
    NavGeometry floor;
    // A good floor, so that the zero cell size is the one thing left to refuse.
    floor.AddBox({0, -0.5f, 0}, {5, 0.5f, 5});
    const Case cases[] = {
        {"nothing to build from", NavGeometry{}, {}, "no triangles"},
        {"an index past the vertices", badIndex, {}, "out of range"},
        {"a NaN vertex", notFinite, {}, "not finite"},
        {"a wall has nothing to stand on", wallOnly, {}, "no walkable ground"},
        {"a zero cell size", floor, zeroCell, "must be positive"},
    };
    for (const Case& c : cases) {
        const NavBuildResult r = NavSurface::Build(c.geometry, c.settings);
        EXPECT_FALSE(r) << c.why;
        // Matching a part of the message ties each case to its own reason. Without it, a build
        // that refused everything for the same cause would pass.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.why << ": " << r.error;
    }
}

TEST(NavSurface, PathGoesAroundTheWallThroughTheGap) {
    const NavSurface& s = Surface();
    EXPECT_GT(s.PolygonCount(), 0);
    const glm::vec3 from{0, 0, -5}, to{0, 0, 5};
    const NavPath path = s.FindPath(from, to);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // A straight path would have two corners. At least one more is needed to bend round the wall.
    ASSERT_GE(path.corners.size(), 3u);
    // The ends are compared with some room, because the path starts and stops on the baked
    // surface, not at the exact points asked for.
    EXPECT_LT(glm::distance(path.corners.front(), from), 0.3f);
    EXPECT_LT(glm::distance(path.corners.back(), to), 0.3f);
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(CrossesWall(path.corners[i - 1], path.corners[i])) << "segment " << i;
    // Around the end of the wall at x = 10 (plus the agent radius): at least 2 * sqrt(10.5^2 + 5^2).
    EXPECT_GT(path.Length(), 23.0f);
    // The upper limit rejects needless detours: the shortest way with clearance is about 23.3.
    EXPECT_LT(path.Length(), 26.0f);
}

TEST(NavSurface, UnreachableAndOffSurfaceEndpoints) {
    const NavSurface& s = Surface();
    // The top of the 3-unit block cannot be climbed: the path ends at its foot.
    const NavPath onBlock = s.FindPath({-5, 0, -5}, {-12, 3, -12});
    EXPECT_EQ(onBlock.status, NavPathStatus::Partial);
    ASSERT_FALSE(onBlock.corners.empty());
    // The block's top is at y = 3, so a last corner this low is on the floor and not on the block.
    EXPECT_LT(onBlock.corners.back().y, 0.5f);
    // The block's sides are 2 units from its centre and its corners about 2.8. Adding the agent's
    // radius, 3.5 still means right beside it.
    EXPECT_LT(glm::distance(glm::vec2(onBlock.corners.back().x, onBlock.corners.back().z), glm::vec2(-12, -12)), 3.5f);

    EXPECT_FALSE(s.NearestPoint({0, 50, 0}).has_value()) << "far above the floor";
    EXPECT_FALSE(s.NearestPoint({100, 0, 0}).has_value()) << "beside the level";
    const auto onFloor = s.NearestPoint({3, 0.7f, 3});
    ASSERT_TRUE(onFloor.has_value());
    EXPECT_NEAR(onFloor->y, 0.0f, 0.2f);
    // A start without surface near it gives Invalid and no corners, unlike the unreachable goal
    // above, which still gives a path to walk.
    EXPECT_EQ(s.FindPath({100, 0, 0}, {0, 0, 5}).status, NavPathStatus::Invalid);
    EXPECT_TRUE(s.FindPath({100, 0, 0}, {0, 0, 5}).corners.empty());
}

TEST(NavCrowd, AgentWalksAroundTheWallToItsDestination) {
    NavCrowd crowd(Surface());
    NavAgentParams p;
    p.speed = 4;
    const NavAgentId a = crowd.AddAgent({0, 0, -5}, p);
    ASSERT_TRUE(crowd.IsAlive(a));
    ASSERT_TRUE(crowd.SetDestination(a, {0, 0, 5}));
    EXPECT_TRUE(crowd.HasDestination(a));
    glm::vec3 last = crowd.Position(a);
    float topSpeed = 0;
    bool crossed = false;
    // The condition doubles as a recorder for crossings and top speed. It holds once the agent is
    // both near the goal and almost at rest, so passing the goal at speed does not end the run.
    Simulate(crowd, 20, [&] {
        const glm::vec3 now = crowd.Position(a);
        crossed = crossed || CrossesWall(last, now);
        topSpeed = std::max(topSpeed, glm::length(crowd.Velocity(a)));
        last = now;
        return glm::distance(now, glm::vec3(0, 0, 5)) < 0.2f && glm::length(crowd.Velocity(a)) < 0.05f;
    });
    EXPECT_LT(glm::distance(crowd.Position(a), glm::vec3(0, 0, 5)), 0.3f);
    EXPECT_FALSE(crossed);
    // The small margin allows for rounding in the length of the velocity. The check after it makes
    // sure the limit was approached and not met by mere crawling.
    EXPECT_LE(topSpeed, 4.0f + 1e-3f);
    EXPECT_GT(topSpeed, 3.5f);
    EXPECT_LT(crowd.RemainingDistance(a), 0.3f);
}

TEST(NavCrowd, StoppingDistanceHaltsShortOfTheGoal) {
    NavCrowd crowd(Surface());
    NavAgentParams p;
    p.stoppingDistance = 3;
    const NavAgentId a = crowd.AddAgent({-15, 0, -5}, p);
    ASSERT_TRUE(crowd.SetDestination(a, {5, 0, -5}));
    // SetDestination only accepts the goal. The path is searched for in a later Update, and until
    // then the distance left reads as infinity.
    EXPECT_TRUE(std::isinf(crowd.RemainingDistance(a))) << "unknown before the first search";
    Simulate(crowd, 15, [] { return false; });
    const float d = glm::distance(crowd.Position(a), glm::vec3(5, 0, -5));
    EXPECT_LE(d, 3.0f);
    EXPECT_GT(d, 2.0f) << "slows from the stopping distance on, it does not run on to the goal";
    EXPECT_LT(glm::length(crowd.Velocity(a)), 0.01f);

    // A destination beyond the stopping distance sets it walking again.
    ASSERT_TRUE(crowd.SetDestination(a, {15, 0, -5}));
    Simulate(crowd, 1, [] { return false; });
    EXPECT_GT(glm::length(crowd.Velocity(a)), 1.0f);
}

TEST(NavCrowd, StoppedWithZeroVelocityHaltsAtOnceAndResumes) {
    NavCrowd crowd(Surface());
    const NavAgentId a = crowd.AddAgent({-15, 0, -5});
    // The second agent walks a parallel lane 5 units away, far enough that the two should not push
    // each other and blur the comparison.
    const NavAgentId b = crowd.AddAgent({-15, 0, -10});
    ASSERT_TRUE(crowd.SetDestination(a, {15, 0, -5}));
    ASSERT_TRUE(crowd.SetDestination(b, {15, 0, -10}));
    Simulate(crowd, 2, [] { return false; });
    ASSERT_GT(glm::length(crowd.Velocity(a)), 3.0f);

    // a: stopped and zeroed halts on the spot; b: only stopped glides to a halt.
    crowd.SetStopped(a, true);
    crowd.SetVelocity(a, glm::vec3(0));
    crowd.SetStopped(b, true);
    const glm::vec3 pa = crowd.Position(a), pb = crowd.Position(b);
    Simulate(crowd, 2, [] { return false; });
    EXPECT_LT(glm::distance(crowd.Position(a), pa), 1e-3f);
    // The agent that kept its velocity must travel a visible distance before it comes to rest,
    // which shows that the stop flag and the velocity act separately.
    EXPECT_GT(glm::distance(crowd.Position(b), pb), 0.3f);
    EXPECT_LT(glm::length(crowd.Velocity(b)), 0.01f);
    EXPECT_TRUE(crowd.IsStopped(a));
    EXPECT_TRUE(crowd.HasDestination(a)) << "stopping keeps the destination";

    crowd.SetStopped(a, false);
    // No new destination is given: clearing the flag is enough, since the old one was kept.
    Simulate(crowd, 15, [&] { return glm::distance(crowd.Position(a), glm::vec3(15, 0, -5)) < 0.3f; });
    EXPECT_LT(glm::distance(crowd.Position(a), glm::vec3(15, 0, -5)), 0.3f);
}

TEST(NavCrowd, WarpPlacesTheAgentAndKeepsItsDestination) {
    NavCrowd crowd(Surface());
    const NavAgentId a = crowd.AddAgent({-15, 0, -5});
    ASSERT_TRUE(crowd.SetDestination(a, {15, 0, 15}));
    Simulate(crowd, 1, [] { return false; });
    // The new place is in the other half and half a unit above the floor. A warp needs no path
    // between the two places, and it sets the agent down on the surface with its velocity cleared.
    ASSERT_TRUE(crowd.Warp(a, {15, 0.5f, 5}));
    EXPECT_LT(glm::distance(crowd.Position(a), glm::vec3(15, 0, 5)), 0.2f);
    EXPECT_LT(glm::length(crowd.Velocity(a)), 1e-4f);
    Simulate(crowd, 10, [&] { return glm::distance(crowd.Position(a), glm::vec3(15, 0, 15)) < 0.3f; });
    EXPECT_LT(glm::distance(crowd.Position(a), glm::vec3(15, 0, 15)), 0.3f);

    const glm::vec3 before = crowd.Position(a);
    EXPECT_FALSE(crowd.Warp(a, {100, 0, 0})) << "nowhere near the surface";
    // Compared exactly, since a refused warp must leave the position untouched and not merely
    // close.
    EXPECT_EQ(crowd.Position(a), before);
    EXPECT_FALSE(crowd.SetDestination(a, {100, 0, 0}));
    EXPECT_LT(glm::distance(crowd.Destination(a), glm::vec3(15, 0, 15)), 0.2f) << "old destination kept";
    EXPECT_FALSE(crowd.AddAgent({0, 40, 0}).IsSet()) << "no surface under it";
}

TEST(NavCrowd, FollowsADestinationThatMovesEveryFrame) {
    NavCrowd crowd(Surface());
    const NavAgentId a = crowd.AddAgent({-15, 0, -15});
    // The goal runs along z = -8 from x = -10 to 15 at 2 units a second, then waits there.
    glm::vec3 goal{-10, 0, -8};
    // The goal needs 12.5 seconds for its 25 units, which leaves the agent as long again to catch
    // up. Setting a destination in every frame would keep the agent from getting anywhere if each
    // call threw away its path and speed.
    for (int frame = 0; frame < 60 * 25; ++frame) {
        goal.x = std::min(15.0f, -10.0f + 2.0f * frame / 60.0f);
        ASSERT_TRUE(crowd.SetDestination(a, goal));
        crowd.Update(1.0f / 60.0f);
    }
    EXPECT_LT(glm::distance(crowd.Position(a), goal), 0.3f);
}

TEST(NavCrowd, CrowdsPassEachOtherAndGrowPastTheirCapacity) {
    // Two files of ten cross head-on; the crowd starts with room for four.
    NavCrowd crowd(Surface(), 4);
    std::vector<NavAgentId> ids;
    std::vector<glm::vec3> goals;
    for (int i = 0; i < 10; ++i) {
        // Lanes 1.2 apart, a little more than two radii, run from z = -14 to -3.2. The first four,
        // up to z = -10.4, lead straight at the tall block, so those agents have to go round it as
        // well as past each other.
        const float z = -14.0f + i * 1.2f;
        ids.push_back(crowd.AddAgent({-16, 0, z}));
        // Goals are pushed in step with ids, so the same index in both lists means the same agent.
        goals.push_back({16, 0, z});
        ids.push_back(crowd.AddAgent({16, 0, z}));
        goals.push_back({-16, 0, z});
    }
    ASSERT_EQ(crowd.AgentCount(), 20);
    for (size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(crowd.IsAlive(ids[i]));
        ASSERT_TRUE(crowd.SetDestination(ids[i], goals[i]));
    }
    float closest = 1e9f;
    for (int f = 0; f < 60 * 30; ++f) {
        // The closest approach is measured after each step over all 190 pairs, because an overlap
        // in the middle of the crossing would not show in the final positions.
        crowd.Update(1.0f / 60.0f);
        for (size_t i = 0; i < ids.size(); ++i)
            for (size_t j = i + 1; j < ids.size(); ++j)
                closest = std::min(closest, glm::distance(crowd.Position(ids[i]), crowd.Position(ids[j])));
    }
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_LT(glm::distance(crowd.Position(ids[i]), goals[i]), 1.0f) << "agent " << i;
    EXPECT_GT(closest, 0.6f) << "two radii are 1.0; the crowd may squeeze but not pass through";
}

TEST(NavCrowd, RemovedAgentsReadDeadAndTheirHandlesStayDead) {
    NavCrowd crowd(Surface());
    const NavAgentId a = crowd.AddAgent({0, 0, -5});
    crowd.RemoveAgent(a);
    EXPECT_FALSE(crowd.IsAlive(a));
    EXPECT_EQ(crowd.AgentCount(), 0);
    const NavAgentId b = crowd.AddAgent({5, 0, -5});
    // The freed slot is used again, so both handles carry the same index. Something besides the
    // index must tell them apart, or the old handle would now steer the new agent.
    EXPECT_EQ(b.index, a.index);
    EXPECT_FALSE(crowd.IsAlive(a));
    EXPECT_FALSE(crowd.SetDestination(a, {0, 0, 5}));
    crowd.Warp(a, {0, 0, -10});
    EXPECT_LT(glm::distance(crowd.Position(b), glm::vec3(5, 0, -5)), 0.2f) << "a stale handle moves nothing";
}

TEST(NavCrowd, AgentsAddedAfterRemovalsTakeFreePlacesOnlyAndSurviveGrowth) {
    // Places freed in the middle are taken again, and never one still in use (also after the
    // crowd is remade): a live agent handed out twice would be moved by the newcomer.
    NavCrowd crowd(Surface(), 8);
    std::vector<NavAgentId> ids;
    std::vector<glm::vec3> at;
    for (int i = 0; i < 8; ++i) {
        at.push_back({-14.0f + 4.0f * static_cast<float>(i), 0, -8});
        ids.push_back(crowd.AddAgent(at.back()));
        ASSERT_TRUE(crowd.IsAlive(ids.back()));
    }
    for (int gone : {6, 1, 4}) crowd.RemoveAgent(ids[static_cast<size_t>(gone)]);
    // The first newcomer is wider than any so far, which remakes the crowd while places are
    // free; then three fill places and three more grow it again.
    for (int i = 0; i < 7; ++i) {
        NavAgentParams p;
        if (i == 0) p.radius = 1.2f;
        at.push_back({-14.0f + 4.0f * static_cast<float>(i), 0, -4});
        ids.push_back(crowd.AddAgent(at.back(), p));
        ASSERT_TRUE(crowd.IsAlive(ids.back()));
    }
    EXPECT_EQ(crowd.AgentCount(), 12);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i == 1 || i == 4 || i == 6) continue;
        EXPECT_LT(glm::distance(crowd.Position(ids[i]), at[i]), 0.2f) << "agent " << i;
    }
}

TEST(NavCrowd, TwoRunsOfAThreadedCrowdEndInTheSamePlaces) {
    // 300 agents, spread over both halves, chase a goal that circles the block; the crowd step
    // spreads its per-agent work over the worker threads, which must not change the outcome.
    auto run = [] {
        // Each run has its own crowd and adds its agents in the same order, so that the timing of
        // the worker threads is what may differ between the runs.
        NavCrowd crowd(Surface(), 16);
        std::vector<NavAgentId> ids;
        for (int i = 0; i < 300; ++i) {
            const float x = -18.0f + static_cast<float>(i % 20) * 1.8f;
            // Rows of 20 agents: the first 8 start at z = -18 to -7.5, the other 7 at z = 2 to 11,
            // beyond the wall.
            const float z = (i / 20) < 8 ? -18.0f + static_cast<float>(i / 20) * 1.5f
                                         : 2.0f + static_cast<float>(i / 20 - 8) * 1.5f;
            ids.push_back(crowd.AddAgent({x, 0, z}));
        }
        std::vector<glm::vec3> out;
        for (int f = 0; f < 240; ++f) {
            // 0.02 radians a frame over 240 frames is about 4.8 radians, roughly three quarters of
            // a circle. Its radius of 5 clears the block's corners.
            const float a = static_cast<float>(f) * 0.02f;
            const glm::vec3 goal{-12.0f + 5.0f * std::cos(a), 0, -12.0f + 5.0f * std::sin(a)};
            for (const NavAgentId id : ids) crowd.SetDestination(id, goal);
            crowd.Update(1.0f / 60.0f);
        }
        for (const NavAgentId id : ids) out.push_back(crowd.Position(id));
        return out;
    };
    const std::vector<glm::vec3> first = run();
    const std::vector<glm::vec3> second = run();
    ASSERT_EQ(first.size(), second.size());
    int moved = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        // Exact comparison on purpose: sums taken in another order could differ in the last bit,
        // and a tolerance would hide that.
        EXPECT_EQ(first[i].x, second[i].x) << "agent " << i;
        EXPECT_EQ(first[i].y, second[i].y) << "agent " << i;
        EXPECT_EQ(first[i].z, second[i].z) << "agent " << i;
        // The comparison adds 1 for each agent within 12 units of the block's centre. About 80
        // start that close, so a count above 100 shows that others have moved in and that the runs
        // did not agree merely by standing still.
        moved += glm::distance(first[i], glm::vec3(-12, 0, -12)) < 12.0f;
    }
    // 160 start on the goal's side of the wall; the others are still on their way round it.
    EXPECT_GT(moved, 100) << "the crowd should be gathering around the goal";
}

TEST(NavCrowd, FlowingAgentsStreamBehindTheirFrontAndStillAvoidOncomingOnes) {
    // A slow agent leads a file of fast ones to one goal: spreading followers steer out around
    // it, flowing ones keep to the file (the collision stage keeps them apart). Either way, an
    // agent coming the other way is steered around.
    float spreadWidth = 0.0f, flowWidth = 0.0f;
    for (NavCrowding crowding : {NavCrowding::Spread, NavCrowding::Flow}) {
        NavCrowd crowd(Surface());
        NavAgentParams slow, fast;
        slow.speed = 1.0f;
        slow.crowding = fast.crowding = crowding;
        std::vector<NavAgentId> file{crowd.AddAgent({-10, 0, -6}, slow)};
        for (int i = 1; i < 6; ++i) file.push_back(crowd.AddAgent({-10.0f - 1.2f * i, 0, -6}, fast));
        const NavAgentId oncoming = crowd.AddAgent({16, 0, -5.7f}, fast);
        for (NavAgentId id : file) ASSERT_TRUE(crowd.SetDestination(id, {16, 0, -6}));
        ASSERT_TRUE(crowd.SetDestination(oncoming, {-18, 0, -5.7f}));
        float width = 0.0f, closest = 1e9f;
        for (int f = 0; f < 60 * 8; ++f) {
            crowd.Update(1.0f / 60.0f);
            for (size_t i = 1; i < file.size(); ++i) width = std::max(width, std::fabs(crowd.Position(file[i]).z + 6.0f));
            for (NavAgentId id : file)
                closest = std::min(closest, glm::distance(crowd.Position(id), crowd.Position(oncoming)));
        }
        (crowding == NavCrowding::Flow ? flowWidth : spreadWidth) = width;
        EXPECT_LT(crowd.Position(oncoming).x, -8.0f) << "the oncoming agent gets past the file";
        EXPECT_GT(closest, 0.6f) << "without walking through it";
    }
    EXPECT_LT(flowWidth, 0.5f * spreadWidth) << "followers strayed " << spreadWidth << " sideways spreading, "
                                             << flowWidth << " flowing";
}
