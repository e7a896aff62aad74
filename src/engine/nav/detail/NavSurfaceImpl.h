#pragma once
// Library-side state of a NavSurface. Included only by .cpp files of this module.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/NavSurface.h"

namespace engine {

// Every polygon of the surface carries this flag; queries include it.
inline constexpr unsigned short NAV_POLY_WALK = 0x01;
// Longest polygon corridor a path query returns.
inline constexpr int NAV_MAX_PATH_POLYS = 512;

struct NavSurface::Impl {
    NavBuildSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;

    Impl();
    ~Impl();
    // Nearest polygon and point on it; 0 when nothing is within the extents.
    dtPolyRef Nearest(const float* pos, const float* halfExtents, float* nearest) const;
};

} // namespace engine
