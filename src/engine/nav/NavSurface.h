#pragma once
// The walkable navigation surface of a level, built from its static triangles. Holds the
// polygon mesh the agents walk on and answers nearest-point and path queries. Built once
// per level load; main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Triangles the surface is built from, in world space. Walkable ground is any triangle that
// faces up no steeper than the slope limit; every other triangle only blocks.
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices; // three per triangle, counter-clockwise seen from the front

    // Appends one triangle.
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    // Appends the twelve triangles of a box (centre, half extents, rotation).
    void AddBox(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation = glm::quat(1, 0, 0, 0));
    // Number of triangles.
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// How the surface is voxelised and for which agent size. Defaults suit a 0.5 x 2 unit agent.
struct NavBuildSettings {
    float cellSize = 0.2f;             // horizontal voxel size, units
    float cellHeight = 0.1f;           // vertical voxel size, units
    float agentHeight = 2.0f;          // clearance needed under ceilings, units
    float agentRadius = 0.5f;          // the surface keeps this far from walls, units
    float agentMaxClimb = 0.4f;        // highest ledge an agent steps up, units
    float agentMaxSlope = 45.0f;       // steepest walkable ground, degrees
    float regionMinSize = 8.0f;        // smaller islands are dropped, cells (per side)
    float regionMergeSize = 20.0f;     // regions smaller than this merge, cells (per side)
    float edgeMaxLength = 12.0f;       // longest polygon edge along walls, units
    float edgeMaxError = 1.3f;         // how far a simplified wall may leave the voxels, cells
    float detailSampleDistance = 6.0f; // height detail sampling, cells (0: none)
    float detailSampleMaxError = 1.0f; // height detail error, cell heights
};

// Whether a path reaches its goal.
enum class NavPathStatus { Complete, Partial, Invalid };

// A path as its corner points, start and goal included.
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<glm::vec3> corners;
    // Length along the corners.
    float Length() const;
};

class NavSurface;

// A built surface, or why there is none.
struct [[nodiscard]] NavBuildResult {
    std::unique_ptr<NavSurface> surface;
    std::string error;
    explicit operator bool() const { return surface != nullptr; }
};

class NavSurface {
public:
    struct Impl;

    // Builds a surface from triangles; fails with a reason for empty or unusable input.
    static NavBuildResult Build(const NavGeometry& geometry, const NavBuildSettings& settings = {});
    ~NavSurface();
    NavSurface(const NavSurface&) = delete;
    NavSurface& operator=(const NavSurface&) = delete;

    // Closest point on the surface within `searchHalfExtents` of `point`, or none.
    std::optional<glm::vec3> NearestPoint(glm::vec3 point, glm::vec3 searchHalfExtents = {2.0f, 4.0f, 2.0f}) const;
    // Shortest path of corner points from `from` to `to` (both snapped to the surface). When the
    // goal cannot be reached the path ends at the reachable point nearest to it (Partial);
    // endpoints off the surface give Invalid.
    NavPath FindPath(glm::vec3 from, glm::vec3 to, glm::vec3 searchHalfExtents = {2.0f, 4.0f, 2.0f}) const;
    // Number of walkable polygons.
    int PolygonCount() const;
    // The settings it was built with.
    const NavBuildSettings& Settings() const;

    // Library-side state, for the crowd in this module only.
    Impl& Internal() const { return *m_impl; }

private:
    explicit NavSurface(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
