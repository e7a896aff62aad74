#pragma once
// The static solid bodies of a world, copied out so that many capsule moves can query them
// at once from several threads (Bullet's broadphase keeps a shared stack in its queries and
// cannot). A uniform grid over x-z finds the shapes near a capsule. An upright capsule meets
// boxes turned only about Y, spheres and upright capsules in closed form (the capsule's
// segment folds into the other shape: a taller box, a longer capsule, both rounded by its
// radius); anything else goes through Bullet's convex cast and GJK pair test, built on the
// caller's stack. Private to engine/physics: includes Bullet.
#include <cstdint>
#include <vector>

#include <LinearMath/btTransform.h>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

class btCapsuleShape;
class btConvexShape;

namespace engine::detail {

struct StaticShape {
    enum class Kind { UprightBox, UprightCapsule, Other };
    Kind kind = Kind::Other;
    glm::vec3 centre{0.0f};
    glm::mat3 toWorld{1.0f}; // UprightBox: rotation about Y
    glm::mat3 toLocal{1.0f};
    glm::vec3 half{0.0f};     // UprightBox: half extents
    float radius = 0.0f;      // UprightCapsule (a sphere has no segment)
    float halfSegment = 0.0f; // UprightCapsule: half the length between the cap centres
    const btConvexShape* shape = nullptr; // Other
    btTransform transform;                // Other
    glm::vec3 lo{0.0f}, hi{0.0f};         // world bounds
    int layer = 0;
    uint32_t body = 0; // slot index of the body
};

class StaticSet {
public:
    void Clear();
    void Add(const StaticShape& shape);
    // Builds the grid over what was added.
    void Build();

    // Appends the shapes (on a layer of `mask`, not body `ignore`) whose bounds meet [lo, hi].
    void Near(glm::vec3 lo, glm::vec3 hi, uint32_t mask, uint32_t ignore, std::vector<const StaticShape*>& out) const;

private:
    std::vector<StaticShape> m_shapes;
    std::vector<uint32_t> m_everywhere; // shapes too big for the grid (a floor)
    std::vector<uint32_t> m_start;      // per cell, into m_items
    std::vector<uint32_t> m_items;
    float m_cell = 1.0f, m_minX = 0.0f, m_minZ = 0.0f;
    int m_w = 0, m_h = 0;
};

// What a sweep met first (of the static shapes here, or of the whole world's bodies).
struct StaticSweepHit {
    bool hit = false;
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};

// The sweep and recovery interface of CapsuleMove over the few static shapes near one capsule.
class NearShapes {
public:
    explicit NearShapes(const std::vector<const StaticShape*>& shapes) : m_shapes(shapes) {}

    // First surface met by the capsule centred at `from` moving along unit `dir` for `dist`;
    // surfaces it is leaving or sliding along are skipped, as in the world's own sweep.
    StaticSweepHit Sweep(const btCapsuleShape& capsule, glm::vec3 from, glm::vec3 dir, float dist, uint32_t ignore,
                         uint32_t mask) const;
    // Pushes the capsule out of the shapes it overlaps, deepest first, a few rounds.
    glm::vec3 Recover(const btCapsuleShape& capsule, glm::vec3 pos, uint32_t ignore, uint32_t mask, float skin) const;

private:
    const std::vector<const StaticShape*>& m_shapes;
};

} // namespace engine::detail
