/*
 * Plans a coin's way in screen pixels round a set of rectangles. CurveClear and AroundRects both
 * rest on the same segment test, and PointOnChain walks the chain AroundRects returns. The tests
 * are strict, so an edge itself is passable, and points moved out of a rectangle land a pixel
 * beyond it.
 */
#include "ui/windows/CoinPath.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CoinPath {

namespace {

bool Inside(glm::vec2 p, const engine::ScreenRect& r) {
    return p.x > r.min.x && p.y > r.min.y && p.x < r.max.x && p.y < r.max.y;
}

// Whether the segment a-b passes through the rectangle's inside (touching its edge is not).
bool SegmentHits(glm::vec2 a, glm::vec2 b, const engine::ScreenRect& r) {
    // t0 to t1 is the stretch of the segment within the rectangle on the axes handled so far. From
    // (0,5) to (10,5) against (2,0)-(4,10), x leaves 0.2 to 0.4 and y does not narrow it, so it
    // hits.
    float t0 = 0.0f, t1 = 1.0f;
    const glm::vec2 d = b - a;
    for (int axis = 0; axis < 2; ++axis) {
        // Dividing by a near-zero extent would blow up; a segment parallel to this axis's edges
        // misses unless it lies strictly between them.
        if (std::abs(d[axis]) < 1e-6f) {
            if (a[axis] <= r.min[axis] || a[axis] >= r.max[axis]) return false;
            continue;
        }
        float lo = (r.min[axis] - a[axis]) / d[axis];
        float hi = (r.max[axis] - a[axis]) / d[axis];
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        if (t0 >= t1) return false;
    }
    // A tiny overlap counts as touching, so a line grazing a corner stays clear.
    return t1 - t0 > 1e-4f;
}

bool SegmentClear(glm::vec2 a, glm::vec2 b, const std::vector<engine::ScreenRect>& rects) {
    return std::none_of(rects.begin(), rects.end(), [&](const auto& r) { return SegmentHits(a, b, r); });
}

} // namespace

glm::vec2 OutsideRects(glm::vec2 p, const std::vector<engine::ScreenRect>& rects) {
    // A few rounds: leaving one rectangle can land in an overlapping one.
    for (int round = 0; round < 8; ++round) {
        const auto hit = std::find_if(rects.begin(), rects.end(), [&](const auto& r) { return Inside(p, r); });
        if (hit == rects.end()) return p;
        const engine::ScreenRect& r = *hit;
        const float left = p.x - r.min.x, right = r.max.x - p.x, down = p.y - r.min.y, up = r.max.y - p.y;
        const float nearest = std::min({left, right, down, up});
        // Leaves through the nearest edge. In (0,0)-(10,20) the point (3,5) is 3 from the left and
        // 5 from the bottom, so it moves to (-1,5).
        if (nearest == down) p.y = r.min.y - 1.0f;
        else if (nearest == up) p.y = r.max.y + 1.0f;
        else if (nearest == left) p.x = r.min.x - 1.0f;
        else p.x = r.max.x + 1.0f;
    }
    // After eight rounds the point is returned as it stands, even if some rectangle still holds
    // it.
    return p;
}

bool CurveClear(glm::vec2 start, glm::vec2 control, glm::vec2 end, const std::vector<engine::ScreenRect>& rects) {
    // The curve is tested as 48 straight chords, so the answer is as fine as those chords.
    constexpr int kSteps = 48;
    glm::vec2 last = start;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps, u = 1.0f - t;
        const glm::vec2 p = u * u * start + 2.0f * u * t * control + t * t * end;
        if (!SegmentClear(last, p, rects)) return false;
        last = p;
    }
    return true;
}

std::vector<glm::vec2> AroundRects(glm::vec2 start, glm::vec2 end, const std::vector<engine::ScreenRect>& rects) {
    if (SegmentClear(start, end, rects)) return {start, end};
    // Shortest path over the visibility graph of start, end and the corners, each a pixel out.
    std::vector<glm::vec2> nodes{start, end};
    // A corner covered by another rectangle cannot be a waypoint and is left out.
    for (const auto& r : rects)
        for (glm::vec2 c : {glm::vec2(r.min.x - 1, r.min.y - 1), glm::vec2(r.max.x + 1, r.min.y - 1),
                            glm::vec2(r.max.x + 1, r.max.y + 1), glm::vec2(r.min.x - 1, r.max.y + 1)})
            if (std::none_of(rects.begin(), rects.end(), [&](const auto& o) { return Inside(c, o); }))
                nodes.push_back(c);
    // Node 0 is the start and node 1 the end; the index n means no node, both in from and as the
    // pick of a round.
    const size_t n = nodes.size();
    std::vector<float> dist(n, std::numeric_limits<float>::infinity());
    std::vector<size_t> from(n, n);
    std::vector<bool> done(n, false);
    dist[0] = 0.0f;
    for (size_t round = 0; round < n; ++round) {
        size_t u = n;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && std::isfinite(dist[i]) && (u == n || dist[i] < dist[u])) u = i;
        // Stops when nothing reachable is left, or when the end is the nearest open node, as its
        // distance can no longer shrink.
        if (u == n || u == 1) break;
        done[u] = true;
        for (size_t v = 0; v < n; ++v) {
            if (done[v] || v == u) continue;
            const float d = dist[u] + glm::distance(nodes[u], nodes[v]);
            // The length is compared first, so the costlier clearance test runs only for a leg
            // that would shorten the way.
            if (d < dist[v] && SegmentClear(nodes[u], nodes[v], rects)) {
                dist[v] = d;
                from[v] = u;
            }
        }
    }
    if (!std::isfinite(dist[1])) return {start, end}; // boxed in: nothing better than straight
    std::vector<glm::vec2> chain;
    // Follows the predecessors back from the end; the chain comes out reversed and is turned round
    // below.
    for (size_t v = 1; v != n; v = from[v]) {
        chain.push_back(nodes[v]);
        if (v == 0) break;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

glm::vec2 PointOnChain(const std::vector<glm::vec2>& chain, float t) {
    if (chain.empty()) return glm::vec2(0.0f);
    if (chain.size() == 1) return chain[0];
    float total = 0.0f;
    for (size_t i = 1; i < chain.size(); ++i) total += glm::distance(chain[i - 1], chain[i]);
    if (total <= 0.0f) return chain.back();
    // For (0,0), (10,0), (10,30) and t 0.5, s is 20 of 40: the first leg uses 10 and the point is
    // (10,10). With t 1.1, s is 44 and the last leg carries on to (10,34).
    float s = t * total;
    for (size_t i = 1; i < chain.size(); ++i) {
        const float leg = glm::distance(chain[i - 1], chain[i]);
        if (s <= leg || i + 1 == chain.size())
            return leg > 0.0f ? chain[i - 1] + (chain[i] - chain[i - 1]) * (s / leg) : chain[i];
        s -= leg;
    }
    return chain.back();
}

} // namespace CoinPath
