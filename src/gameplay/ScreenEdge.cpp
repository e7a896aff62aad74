#include "gameplay/ScreenEdge.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

EdgePoint ScreenEdge::Toward(const engine::Camera& camera, glm::vec3 world, glm::vec2 margin, bool alwaysAtEdge) {
    const glm::vec2 size = engine::Screen::Size();
    const glm::vec2 centre = size * 0.5f;
    const glm::vec2 half = glm::max(centre - margin, glm::vec2(1.0f));
    const engine::Transform* t = camera.GetTransform();
    const glm::vec3 d = world - t->Position();
    const float ahead = glm::dot(d, t->Forward());
    EdgePoint out;
    glm::vec2 dir;
    if (ahead > camera.NearClipPlane()) {
        const glm::vec3 s = camera.ProjectToScreen(world);
        const glm::vec2 at(s.x, s.y);
        const glm::vec2 off = at - centre;
        if (!alwaysAtEdge && std::fabs(off.x) <= half.x && std::fabs(off.y) <= half.y) {
            out.at = at;
            out.onScreen = true;
            out.direction = glm::length(off) > 1e-3f ? glm::normalize(off) : glm::vec2(0.0f, 1.0f);
            return out;
        }
        dir = off;
    } else {
        // Behind: the side it lies on, seen along the view (the projection would mirror it).
        // Screen x grows with the camera's right, as ProjectToScreen has it.
        const glm::vec3 r = camera.ProjectToScreen(t->Position() + t->Forward() + t->Right());
        const float sx = r.x >= centre.x ? 1.0f : -1.0f;
        // Lower on the screen the further behind it is: straight behind shows at the bottom.
        dir = glm::vec2(sx * glm::dot(d, t->Right()), -0.6f * std::fabs(ahead));
    }
    if (glm::length(dir) < 1e-4f) dir = glm::vec2(0.0f, -1.0f);
    dir = glm::normalize(dir);
    const float tx = std::fabs(dir.x) > 1e-6f ? half.x / std::fabs(dir.x) : 1e9f;
    const float ty = std::fabs(dir.y) > 1e-6f ? half.y / std::fabs(dir.y) : 1e9f;
    out.at = centre + dir * std::min(tx, ty);
    out.direction = dir;
    return out;
}

int ScreenEdge::DirectionIndex(glm::vec2 direction, int count) {
    if (count <= 0) return 0;
    float a = std::atan2(direction.y, direction.x);
    if (a < 0.0f) a += 6.28318531f;
    return static_cast<int>(std::lround(a / (6.28318531f / static_cast<float>(count)))) % count;
}
