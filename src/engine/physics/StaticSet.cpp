/*
 * Tests an upright capsule against static shapes. Add collects the shapes, Build sorts them into a
 * grid over x and z, and Near reads that grid to list the few shapes around a capsule. NearShapes
 * works on such a list: Sweep finds the first surface met and Recover pushes out of overlaps, both
 * through ShapeGap, with ShapeSweep for shapes that start clear. Near sees nothing added since the
 * last Build, and its pointers lead into m_shapes, so a list must not be used after a later Add or
 * Clear.
 */
#include "engine/physics/detail/StaticSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/physics/detail/CapsuleMove.h"

namespace engine::detail {

namespace {

// Shapes covering more grid cells than this are checked for every capsule instead.
constexpr size_t MAX_CELLS_PER_SHAPE = 1024;
// Caps the grid at 256 by 256 cells; Build widens the cells when the shapes spread further than
// that.
constexpr int MAX_GRID_SIDE = 256;
// Also keeps the cell size above zero when all the bounds fall on one point, since Build and Near
// divide by it.
constexpr float MIN_CELL = 2.0f;
// Normals this close to the motion's plane count as sliding along, not being hit.
constexpr float LEAVING = -1.0e-4f;
// Recover leaves overlaps up to this depth alone, so rounding noise at a touching surface does not
// cause a push.
constexpr float PENETRATION_SLOP = 1.0e-4f;

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Signed distance (negative inside) and outward normal.
struct Gap {
    float distance;
    glm::vec3 normal;
};

// From p to a box of half extents e rounded by r, in the box's frame.
Gap RoundedBoxGap(glm::vec3 p, glm::vec3 e, float r) {
    const glm::vec3 d = p - glm::clamp(p, -e, e);
    const float len = glm::length(d);
    if (len > 1.0e-6f) return {len - r, d / len};
    // Inside the box itself: out through the nearest face.
    const glm::vec3 room = e - glm::abs(p);
    // The axis with the least room is the shortest way out. For p = (0.8, 0, 0) in a unit half box
    // with r = 0.5 the room on x is 0.2, which gives a distance of -0.7 and normal +x.
    const int axis = (room.x <= room.y && room.x <= room.z) ? 0 : (room.y <= room.z ? 1 : 2);
    glm::vec3 n(0.0f);
    n[axis] = p[axis] >= 0.0f ? 1.0f : -1.0f;
    return {-room[axis] - r, n};
}

// From p to the segment (0, -h, 0)..(0, h, 0) rounded by r.
Gap UprightCapsuleGap(glm::vec3 p, float h, float r) {
    const glm::vec3 d{p.x, p.y - std::clamp(p.y, -h, h), p.z};
    const float len = glm::length(d);
    if (len > 1.0e-6f) return {len - r, d / len};
    return {-r, {1.0f, 0.0f, 0.0f}}; // on the axis: any side will do
}

// Entry of the ray o + t d (unit d, t in [0, maxT]) into a sphere it starts outside of.
bool RaySphere(glm::vec3 o, glm::vec3 d, float maxT, glm::vec3 c, float r, float& t) {
    const glm::vec3 oc = o - c;
    const float b = glm::dot(d, oc);
    const float cc = glm::dot(oc, oc) - r * r;
    // A start inside the sphere is reported as no entry; Sweep catches overlaps earlier through
    // ShapeGap.
    if (cc < 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    const float tt = -b - std::sqrt(disc);
    if (tt < 0.0f || tt > maxT) return false;
    t = tt;
    return true;
}

// Entry of the ray into the capsule a..b of radius r it starts outside of.
bool RayCapsule(glm::vec3 o, glm::vec3 d, float maxT, glm::vec3 a, glm::vec3 b, float r, float& t, glm::vec3& n) {
    bool found = false;
    float best = maxT;
    const glm::vec3 ba = b - a;
    const glm::vec3 oa = o - a;
    const float baba = glm::dot(ba, ba);
    const float bard = glm::dot(ba, d);
    const float baoa = glm::dot(ba, oa);
    const float qa = baba - bard * bard;
    // qa falls to zero when the ray runs along the axis or the segment has no length (a sphere).
    // The side cannot be entered from outside then, and skipping it avoids dividing by zero; the
    // end spheres still answer.
    if (qa > 1.0e-9f * std::max(baba, 1.0e-9f)) {
        const float qb = baba * glm::dot(d, oa) - baoa * bard;
        const float qc = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
        const float disc = qb * qb - qa * qc;
        if (disc >= 0.0f && qc >= 0.0f) {
            const float tt = (-qb - std::sqrt(disc)) / qa;
            // Position along the axis times baba, so values strictly between 0 and baba lie on the
            // side and the rest is left to the end spheres.
            const float y = baoa + tt * bard;
            if (tt >= 0.0f && tt <= best && y > 0.0f && y < baba) {
                best = tt;
                const glm::vec3 p = o + d * tt;
                n = glm::normalize(p - (a + ba * (y / baba)));
                found = true;
            }
        }
    }
    for (const glm::vec3& c : {a, b}) {
        float tt;
        // Passing best as the limit makes the spheres compete with the side hit; on a tie the
        // earlier find stays.
        if (RaySphere(o, d, best, c, r, tt) && (!found || tt < best)) {
            best = tt;
            n = glm::normalize(o + d * tt - c);
            found = true;
        }
    }
    if (found) t = best;
    return found;
}

// Entry of the ray into the box of half extents e rounded by r (it starts outside), in the
// box's frame: the entry into the box grown by r is right on a face; in an edge or corner
// region the rounded edges there decide.
bool RayRoundedBox(glm::vec3 o, glm::vec3 d, float maxT, glm::vec3 e, float r, float& t, glm::vec3& n) {
    // tmin and tmax narrow to the stretch of the ray inside all three slabs of the grown box; once
    // they cross, the ray misses.
    float tmin = 0.0f, tmax = maxT;
    for (int i = 0; i < 3; ++i) {
        const float lo = -e[i] - r, hi = e[i] + r;
        // A ray parallel to this slab would divide by almost zero. It either stays between the two
        // planes all along, and the axis sets no limit, or never gets there.
        if (std::abs(d[i]) < 1.0e-9f) {
            if (o[i] < lo || o[i] > hi) return false;
            continue;
        }
        float t1 = (lo - o[i]) / d[i], t2 = (hi - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    const glm::vec3 p = o + d * tmin;
    // Each bit of beyond marks an axis on which the entry point lies outside the box before
    // rounding. No more than one such axis means a face, where the grown box and the rounded one
    // share their surface.
    int beyond = 0, count = 0;
    for (int i = 0; i < 3; ++i)
        if (p[i] < -e[i] || p[i] > e[i]) {
            beyond |= 1 << i;
            ++count;
        }
    if (count <= 1) {
        t = tmin;
        n = RoundedBoxGap(p, e, r).normal;
        return true;
    }
    bool found = false;
    float best = maxT;
    for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        // Edge k runs along axis k and is tried only if the entry is beyond the box on both other
        // axes: two bits pick one edge, three bits the three edges meeting at a corner.
        if (!(beyond & (1 << a)) || !(beyond & (1 << b))) continue;
        glm::vec3 from(0.0f);
        from[a] = p[a] > 0.0f ? e[a] : -e[a];
        from[b] = p[b] > 0.0f ? e[b] : -e[b];
        glm::vec3 to = from;
        from[k] = -e[k];
        to[k] = e[k];
        float tt;
        glm::vec3 nn;
        if (RayCapsule(o, d, best, from, to, r, tt, nn) && (!found || tt < best)) {
            best = tt;
            n = nn;
            found = true;
        }
    }
    if (found) t = best;
    return found;
}

// The capsule of radius r and half segment hs centred at world point p against one shape.
Gap ShapeGap(const StaticShape& s, const btCapsuleShape& capsule, float r, float hs, glm::vec3 p) {
    switch (s.kind) {
        case StaticShape::Kind::UprightBox: {
            // Adding hs to the half height turns the capsule into a point rounded by r. With a box
            // half height of 1, hs = 0.5, r = 0.5 and the capsule centre 2.6 above the box centre,
            // the gap is 2.6 - 1.5 - 0.5 = 0.6.
            const Gap g = RoundedBoxGap(s.toLocal * (p - s.centre), s.half + glm::vec3(0.0f, hs, 0.0f), r);
            return {g.distance, s.toWorld * g.normal};
        }
        case StaticShape::Kind::UprightCapsule:
            return UprightCapsuleGap(p - s.centre, s.halfSegment + hs, s.radius + r);
        case StaticShape::Kind::Other:
        default: {
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            btGjkPairDetector gjk(&capsule, s.shape, &simplex, &epa);
            btDiscreteCollisionDetectorInterface::ClosestPointInput in;
            in.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(p));
            in.m_transformB = s.transform;
            btPointCollector out;
            gjk.getClosestPoints(in, out, nullptr);
            // An infinite gap makes Recover pass over the shape, while Sweep goes on to the cast.
            if (!out.m_hasResult) return {std::numeric_limits<float>::infinity(), glm::vec3(0.0f)};
            // The normal on B points from the shape towards the capsule.
            return {out.m_distance, ToGlm(out.m_normalOnBInWorld)};
        }
    }
}

// Where along the sweep the capsule meets one shape it starts clear of.
bool ShapeSweep(const StaticShape& s, const btCapsuleShape& capsule, float r, float hs, glm::vec3 from, glm::vec3 dir,
                float dist, float& t, glm::vec3& n) {
    switch (s.kind) {
        case StaticShape::Kind::UprightBox: {
            glm::vec3 nl;
            // A rotation keeps lengths, so the distance found in the box's frame holds in the
            // world too; only the normal has to be turned back.
            if (!RayRoundedBox(s.toLocal * (from - s.centre), s.toLocal * dir, dist, s.half + glm::vec3(0.0f, hs, 0.0f),
                               r, t, nl))
                return false;
            n = s.toWorld * nl;
            return true;
        }
        case StaticShape::Kind::UprightCapsule: {
            const float h = s.halfSegment + hs;
            return RayCapsule(from - s.centre, dir, dist, {0.0f, -h, 0.0f}, {0.0f, h, 0.0f}, s.radius + r, t, n);
        }
        case StaticShape::Kind::Other:
        default: {
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            btContinuousConvexCollision cast(&capsule, s.shape, &simplex, &epa);
            btConvexCast::CastResult result;
            result.m_fraction = 1.0f;
            const btTransform a(btQuaternion::getIdentity(), ToBt(from));
            const btTransform b(btQuaternion::getIdentity(), ToBt(from + dir * dist));
            // The shape stands still, so its start and end transforms are the same.
            if (!cast.calcTimeOfImpact(a, b, s.transform, s.transform, result)) return false;
            // Drops results whose normal is too short to normalise.
            if (result.m_normal.length2() <= 1.0e-4f || result.m_fraction > 1.0f) return false;
            // The fraction is relative to the dist passed in, which Sweep shortens as it finds
            // nearer hits: 0.25 of 2 units gives 0.5.
            t = result.m_fraction * dist;
            n = glm::normalize(ToGlm(result.m_normal));
            return true;
        }
    }
}

} // namespace

void StaticSet::Clear() {
    m_shapes.clear();
    m_everywhere.clear();
    m_start.clear();
    m_items.clear();
    m_w = m_h = 0;
}

void StaticSet::Add(const StaticShape& shape) { m_shapes.push_back(shape); }

// Lays the grid out as one flat list: the items of cell c run from m_start[c] up to m_start[c + 1]
// in m_items. One pass counts, a running sum turns counts into offsets, and a second pass fills.
// It starts from scratch and keeps m_shapes, so it can be called again after more Adds.
void StaticSet::Build() {
    m_everywhere.clear();
    m_start.clear();
    m_items.clear();
    m_w = m_h = 0;
    if (m_shapes.empty()) return;
    float minX = m_shapes[0].lo.x, minZ = m_shapes[0].lo.z, maxX = m_shapes[0].hi.x, maxZ = m_shapes[0].hi.z;
    for (const StaticShape& s : m_shapes) {
        minX = std::min(minX, s.lo.x);
        minZ = std::min(minZ, s.lo.z);
        maxX = std::max(maxX, s.hi.x);
        maxZ = std::max(maxZ, s.hi.z);
    }
    m_minX = minX;
    m_minZ = minZ;
    // Shapes spanning 100 by 30 units get cells of 2 and a grid of 51 by 16; a span of 1024 gets
    // cells of 4, and the 257th column is cut by the limit of 256.
    m_cell = std::max(MIN_CELL, std::max(maxX - minX, maxZ - minZ) / static_cast<float>(MAX_GRID_SIDE));
    m_w = std::min(MAX_GRID_SIDE, static_cast<int>((maxX - minX) / m_cell) + 1);
    m_h = std::min(MAX_GRID_SIDE, static_cast<int>((maxZ - minZ) / m_cell) + 1);
    // Both passes must use the same range, or the fill would not match the counted room. The clamp
    // keeps a shape on the far border in the last cell.
    auto cellRange = [&](const StaticShape& s, int& x0, int& x1, int& z0, int& z1) {
        x0 = std::clamp(static_cast<int>((s.lo.x - m_minX) / m_cell), 0, m_w - 1);
        x1 = std::clamp(static_cast<int>((s.hi.x - m_minX) / m_cell), 0, m_w - 1);
        z0 = std::clamp(static_cast<int>((s.lo.z - m_minZ) / m_cell), 0, m_h - 1);
        z1 = std::clamp(static_cast<int>((s.hi.z - m_minZ) / m_cell), 0, m_h - 1);
        return static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(z1 - z0 + 1);
    };
    m_start.assign(static_cast<size_t>(m_w) * static_cast<size_t>(m_h) + 1, 0);
    std::vector<uint8_t> gridded(m_shapes.size(), 0);
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        int x0, x1, z0, z1;
        if (cellRange(m_shapes[i], x0, x1, z0, z1) > MAX_CELLS_PER_SHAPE) {
            m_everywhere.push_back(static_cast<uint32_t>(i));
            continue;
        }
        gridded[i] = 1;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++m_start[static_cast<size_t>(z * m_w + x) + 1];
    }
    for (size_t c = 1; c < m_start.size(); ++c) m_start[c] += m_start[c - 1];
    m_items.resize(m_start.back());
    // A write cursor for each cell, copied so that m_start keeps the offsets Near needs.
    std::vector<uint32_t> fill(m_start.begin(), m_start.end() - 1);
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        if (!gridded[i]) continue;
        int x0, x1, z0, z1;
        cellRange(m_shapes[i], x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) m_items[fill[static_cast<size_t>(z * m_w + x)]++] = static_cast<uint32_t>(i);
    }
}

// The grid only narrows the candidates; consider then checks body, layer and full bounds,
// including the height the grid ignores. The search for repeats covers what out already held, so
// entries from an earlier call are not added twice.
void StaticSet::Near(glm::vec3 lo, glm::vec3 hi, uint32_t mask, uint32_t ignore,
                     std::vector<const StaticShape*>& out) const {
    auto consider = [&](uint32_t i) {
        const StaticShape& s = m_shapes[i];
        if (s.body == ignore || !((mask >> s.layer) & 1u)) return;
        if (s.hi.x < lo.x || s.lo.x > hi.x || s.hi.y < lo.y || s.lo.y > hi.y || s.hi.z < lo.z || s.lo.z > hi.z) return;
        // A shape spans several cells: take it once.
        if (std::find(out.begin(), out.end(), &s) == out.end()) out.push_back(&s);
    };
    for (uint32_t i : m_everywhere) consider(i);
    if (m_w == 0) return;
    const float gx1 = m_minX + static_cast<float>(m_w) * m_cell, gz1 = m_minZ + static_cast<float>(m_h) * m_cell;
    if (hi.x < m_minX || lo.x > gx1 || hi.z < m_minZ || lo.z > gz1) return;
    // A box reaching past the grid is cut to its border cells; the test above has already turned
    // away boxes wholly outside.
    const int x0 = std::clamp(static_cast<int>((lo.x - m_minX) / m_cell), 0, m_w - 1);
    const int x1 = std::clamp(static_cast<int>((hi.x - m_minX) / m_cell), 0, m_w - 1);
    const int z0 = std::clamp(static_cast<int>((lo.z - m_minZ) / m_cell), 0, m_h - 1);
    const int z1 = std::clamp(static_cast<int>((hi.z - m_minZ) / m_cell), 0, m_h - 1);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const auto c = static_cast<size_t>(z * m_w + x);
            for (uint32_t k = m_start[c]; k < m_start[c + 1]; ++k) consider(m_items[k]);
        }
}

// Tracks the nearest hit in best, which also limits the later casts. The last two arguments are
// unused, as the list is taken as already filtered; they match the call CapsuleMove makes.
StaticSweepHit NearShapes::Sweep(const btCapsuleShape& capsule, glm::vec3 from, glm::vec3 dir, float dist, uint32_t,
                                 uint32_t) const {
    StaticSweepHit out;
    if (dist <= 0.0f) return out;
    const float r = capsule.getRadius();
    const float hs = capsule.getHalfHeight();
    float best = dist;
    for (const StaticShape* s : m_shapes) {
        float t = 0.0f;
        glm::vec3 n;
        const Gap g = ShapeGap(*s, capsule, r, hs, from);
        if (g.distance <= 0.0f) {
            n = g.normal; // touching already: met at once, unless moving away
        } else if (!ShapeSweep(*s, capsule, r, hs, from, dir, best, t, n)) {
            continue;
        }
        // A normal at right angles to the motion, or pointing along it, does not block. Without
        // this a capsule touching the floor could not slide over it or rise from it.
        if (glm::dot(n, dir) > LEAVING || (out.hit && t >= best)) continue;
        out.hit = true;
        out.distance = t;
        out.normal = n;
        best = t;
    }
    return out;
}

// Each round measures every shape again, as a push out of one can change the overlap with another.
// It stops early once nothing is deeper than the slop; after the last round the position is
// returned even if some overlap remains.
glm::vec3 NearShapes::Recover(const btCapsuleShape& capsule, glm::vec3 pos, uint32_t, uint32_t, float skin) const {
    const float r = capsule.getRadius();
    const float hs = capsule.getHalfHeight();
    for (int i = 0; i < RECOVER_ITERATIONS; ++i) {
        float deepest = 0.0f;
        glm::vec3 push(0.0f);
        for (const StaticShape* s : m_shapes) {
            const Gap g = ShapeGap(*s, capsule, r, hs, pos);
            if (g.distance >= -PENETRATION_SLOP || -g.distance <= deepest) continue;
            deepest = -g.distance;
            push = g.normal;
        }
        if (deepest <= 0.0f) break;
        // The extra skin leaves a gap: an overlap of 0.1 with a skin of 0.02 moves the capsule by
        // 0.12.
        pos += push * (deepest + skin);
    }
    return pos;
}

} // namespace engine::detail
