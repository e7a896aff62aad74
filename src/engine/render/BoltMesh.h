#pragma once
// BoltMesh: a lightning bolt made anew for each strike. On its first frame it builds a jagged
// main channel from its object's origin up its +Z axis (`length` units), with `branches` forks
// splitting off it and running down and outwards, and gives the mesh to the MeshRenderer on its
// own object (whose material gives the bolt its glow). Every bolt differs: the shape comes from
// the game's random numbers, or from `seed` when it is not 0. Main thread only.
#include "engine/core/Component.h"
#include "engine/render/MeshData.h"

#include <cstdint>

namespace engine {

struct BoltShape {
    float length = 20.0f;   // from the ground point up to the sky
    int segments = 16;      // kinks along the main channel
    float jitter = 0.7f;    // sideways wander of a kink, units
    int branches = 4;       // forks off the main channel
    float width = 0.16f;    // width of the main channel (forks are thinner)
};

// The bolt's triangles: every segment is two crossed double-sided ribbons, so it reads as a
// line of light from any side. Deterministic for one seed.
MeshData MakeBoltMesh(const BoltShape& shape, uint32_t seed);

class BoltMesh : public Component {
    ENGINE_TYPE(BoltMesh, ::engine::Component)
public:
    void Start() override;

    float length = 20.0f;
    int segments = 16;
    float jitter = 0.7f;
    int branches = 4;
    float width = 0.16f;
    int seed = 0; // 0: a new shape every strike
};

} // namespace engine
