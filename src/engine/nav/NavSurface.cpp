/*
 * Turns a triangle soup into a Detour navigation mesh with Recast, then answers nearest-point and
 * path queries on it. Build checks the input, voxelises it, filters and erodes the walkable cells,
 * traces them into polygons and packs those into a mesh of one tile. Each stage reads what the one
 * before it produced, so the order is fixed, and a failing stage ends the build with a reason. The
 * finished mesh, its query object and the filter live together in Impl, which both queries go
 * through. The query object keeps search state between calls, so even the const queries must not
 * run at the same time.
 */
#include "engine/nav/NavSurface.h"

#include <cmath>
#include <cstring>

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <glm/geometric.hpp>

#include "engine/nav/detail/NavSurfaceImpl.h"

namespace engine {

void NavGeometry::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

// Adds 8 shared corners and 36 indices, offset by the vertices already present: a second box
// starts at base 8. Half extents must not be negative, since a flipped sign mirrors the box and
// turns its faces inside out.
void NavGeometry::AddBox(glm::vec3 centre, glm::vec3 h, glm::quat rotation) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        vertices.push_back(centre + rotation * local);
    }
    // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z; faces wound counter-clockwise from outside.
    static const int faces[6][4] = {
        {2, 6, 7, 3}, // +y
        {0, 1, 5, 4}, // -y
        {1, 3, 7, 5}, // +x
        {0, 4, 6, 2}, // -x
        {4, 5, 7, 6}, // +z
        {0, 2, 3, 1}, // -z
    };
    for (const auto& f : faces) {
        // Splits the quad along its first diagonal: the top face 2, 6, 7, 3 becomes 2-6-7 and
        // 2-7-3. Both keep the quad's winding, which Recast needs because it takes the slope from
        // the triangle normal.
        for (int t : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(base + t);
    }
}

float NavPath::Length() const {
    float len = 0.0f;
    // Starting at 1 gives 0 for a path with no corners or a single one.
    for (size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
    return len;
}

NavSurface::Impl::Impl() {
    // Detour accepts a polygon when it shares a bit with the include flags and none with the
    // exclude flags, so this has to match the flag Build writes on the polygons.
    filter.setIncludeFlags(NAV_POLY_WALK);
    filter.setExcludeFlags(0);
}

NavSurface::Impl::~Impl() {
    // The query refers to the mesh, so it goes first. Both calls accept null, which lets a
    // half-built Impl be destroyed after a failed step in Build.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// A search that finds nothing still succeeds in Detour, with ref 0, so an error and an empty box
// look alike to the caller. Check the ref before reading nearest, which may be unwritten when it
// is 0.
dtPolyRef NavSurface::Impl::Nearest(const float* pos, const float* halfExtents, float* nearest) const {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(pos, halfExtents, &filter, &ref, nearest))) return 0;
    return ref;
}

namespace {

// Owns the intermediate Recast data of one build.
struct RecastBuild {
    // Null until its stage runs, so an early return from Build frees just what was allocated; the
    // rcFree functions accept null.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

NavBuildResult Fail(std::string reason) { return NavBuildResult{nullptr, "navigation surface: " + std::move(reason)}; }

} // namespace

NavBuildResult NavSurface::Build(const NavGeometry& geometry, const NavBuildSettings& s) {
    if (geometry.indices.empty() || geometry.indices.size() % 3 != 0) return Fail("no triangles");
    const int nverts = static_cast<int>(geometry.vertices.size());
    // This also covers an empty vertex list: there is at least one index by now and none can be
    // below a count of 0, so taking vertices[0] further down is valid.
    for (int i : geometry.indices)
        if (i < 0 || i >= nverts) return Fail("triangle index " + std::to_string(i) + " out of range");
    for (const glm::vec3& v : geometry.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return Fail("vertex is not finite");
    if (!Positive(s.cellSize) || !Positive(s.cellHeight) || !Positive(s.agentHeight) || s.agentRadius < 0.0f ||
        s.agentMaxClimb < 0.0f)
        return Fail("cell sizes and agent height must be positive");

    // Recast wants a flat float array; this relies on glm::vec3 being three packed floats.
    const float* verts = &geometry.vertices[0].x;
    const int ntris = geometry.TriangleCount();

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Converts units to whole voxels, rounding towards the stricter side: clearance and radius up,
    // climb down. With the defaults, height is 2.0 / 0.1 = 20 cells, climb 0.4 / 0.1 = 4, and
    // radius 0.5 / 0.2 = 2.5 becomes 3 cells, or 0.6 units from walls.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give a side length but Recast compares areas in cells: 8 becomes 64, and 20
    // becomes 400.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Catches geometry such as a single vertical wall, whose bounds round to zero cells along x or
    // z.
    if (cfg.width <= 0 || cfg.height <= 0) return Fail("geometry has no horizontal extent");
    // Multiplied as long long because the product of two large int sizes could overflow. The limit
    // equals 4000 x 4000 cells, which is 800 x 800 units at the default cell size.
    if (static_cast<long long>(cfg.width) * cfg.height > 16'000'000LL)
        return Fail("grid of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                    " cells is too large; raise the cell size");

    rcContext ctx(false);
    RecastBuild b;
    b.solid = rcAllocHeightfield();
    if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("out of memory for the height field");
    // Zero is Recast's unwalkable area. The marking call changes only triangles within the slope
    // limit; the rest stay 0 but are still rasterised, so they block.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, geometry.indices.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, geometry.indices.data(), areas.data(), ntris, *b.solid,
                              cfg.walkableClimb))
        return Fail("rasterising failed");
    // The filters work on the solid spans and must finish before compacting, which keeps only
    // walkable ones. The first lets agents step onto low obstacles, the second removes spans
    // beside drops higher than the climb, the third those with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf))
        return Fail("compacting the height field failed");
    // Shrinks the walkable area so that an agent's centre can stand anywhere on what remains. It
    // has to come before the distance field and the regions, which are computed from the eroded
    // cells.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf)) return Fail("eroding by the agent radius failed");
    if (!rcBuildDistanceField(&ctx, *b.chf)) return Fail("distance field failed");
    if (!rcBuildRegions(&ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("regions failed");
    b.cset = rcAllocContourSet();
    if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset))
        return Fail("contours failed");
    b.pmesh = rcAllocPolyMesh();
    if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) return Fail("polygon mesh failed");
    // Samples heights from the compact field, so that must still be alive here.
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.dmesh))
        return Fail("detail mesh failed");
    if (b.pmesh->npolys == 0) return Fail("no walkable ground in the geometry");

    // Recast leaves the flags at 0, which the query filter would reject. Area 0 is an index into
    // the filter's cost table.
    for (int i = 0; i < b.pmesh->npolys; ++i) {
        if (b.pmesh->areas[i] == RC_WALKABLE_AREA) b.pmesh->areas[i] = 0;
        b.pmesh->flags[i] = NAV_POLY_WALK;
    }

    // Zeroing leaves the off-mesh connection count and the tile coordinates at 0, as a single
    // plain tile needs.
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = b.pmesh->verts;
    params.vertCount = b.pmesh->nverts;
    params.polys = b.pmesh->polys;
    params.polyAreas = b.pmesh->areas;
    params.polyFlags = b.pmesh->flags;
    params.polyCount = b.pmesh->npolys;
    params.nvp = b.pmesh->nvp;
    params.detailMeshes = b.dmesh->meshes;
    params.detailVerts = b.dmesh->verts;
    params.detailVertsCount = b.dmesh->nverts;
    params.detailTris = b.dmesh->tris;
    params.detailTriCount = b.dmesh->ntris;
    // These three are in world units, unlike the voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, b.pmesh->bmin);
    rcVcopy(params.bmax, b.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    // The packed data is a separate copy, so the Recast buffers can go when b leaves scope.
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail("too many vertices for one surface");

    auto impl = std::make_unique<Impl>();
    impl->settings = s;
    impl->polygons = b.pmesh->npolys;
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh) {
        dtFree(data);
        return Fail("out of memory for the navigation mesh");
    }
    // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds; on failure it still
    // belongs to this function.
    if (dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail("navigation mesh rejected its data");
    }
    impl->query = dtAllocNavMeshQuery();
    // Allows 4096 search nodes. A search that runs out of them returns the best route so far as a
    // partial result.
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, 4096))) return Fail("path query init failed");
    return NavBuildResult{std::unique_ptr<NavSurface>(new NavSurface(std::move(impl))), {}};
}

NavSurface::NavSurface(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
NavSurface::~NavSurface() = default;

std::optional<glm::vec3> NavSurface::NearestPoint(glm::vec3 point, glm::vec3 ext) const {
    float nearest[3];
    if (!m_impl->Nearest(&point.x, &ext.x, nearest)) return std::nullopt;
    return glm::vec3(nearest[0], nearest[1], nearest[2]);
}

// Snaps both ends to polygons, searches for a corridor of polygons between them, then pulls it
// tight into corner points. Each early return leaves the status Invalid and the corners empty.
NavPath NavSurface::FindPath(glm::vec3 from, glm::vec3 to, glm::vec3 ext) const {
    NavPath out;
    const Impl& d = *m_impl;
    float start[3], goal[3];
    const dtPolyRef startRef = d.Nearest(&from.x, &ext.x, start);
    const dtPolyRef goalRef = d.Nearest(&to.x, &ext.x, goal);
    if (!startRef || !goalRef) return out;

    dtPolyRef polys[NAV_MAX_PATH_POLYS];
    int npolys = 0;
    const dtStatus st =
        d.query->findPath(startRef, goalRef, start, goal, &d.filter, polys, &npolys, NAV_MAX_PATH_POLYS);
    if (dtStatusFailed(st) || npolys == 0) return out;
    float end[3];
    dtVcopy(end, goal);
    // The corridor stops short when the goal is cut off or lies beyond 512 polygons. The end point
    // then moves to the spot on the last polygon closest to the goal, so the corners never leave
    // the corridor.
    const bool reached = polys[npolys - 1] == goalRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
    if (polys[npolys - 1] != goalRef) d.query->closestPointOnPoly(polys[npolys - 1], goal, end, nullptr);

    std::vector<float> straight(static_cast<size_t>(NAV_MAX_PATH_POLYS) * 3);
    int ncorners = 0;
    if (dtStatusFailed(d.query->findStraightPath(start, end, polys, npolys, straight.data(), nullptr, nullptr,
                                                 &ncorners, NAV_MAX_PATH_POLYS)))
        return out;
    out.corners.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        out.corners.emplace_back(straight[i * 3 + 0], straight[i * 3 + 1], straight[i * 3 + 2]);
    out.status = reached ? NavPathStatus::Complete : NavPathStatus::Partial;
    return out;
}

int NavSurface::PolygonCount() const { return m_impl->polygons; }

const NavBuildSettings& NavSurface::Settings() const { return m_impl->settings; }

} // namespace engine
