#pragma once
// ScreenEdge: where a world point shows for an on-screen marker. In front of the camera and
// inside the screen less a margin: its projection. Otherwise (off to a side, or behind the
// camera): the point of the inset screen border in its direction from the screen's centre,
// on the side it really is (a point behind and to the left shows at the left edge, straight
// behind at the bottom). Shared by the danger markers, the route marker and the distance
// label, so the three always agree on which way a thing lies. Main thread only.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Camera;
}

struct EdgePoint {
    glm::vec2 at{0.0f};        // screen pixels, bottom-left origin
    glm::vec2 direction{0.0f}; // unit, from the screen's centre towards the point
    bool onScreen = false;     // `at` is the point's own projection
};

class ScreenEdge {
public:
    // `margin`: pixels kept from the left/right (x) and bottom/top (y) edges. With
    // `alwaysAtEdge` a point inside the view is put on the border too, in its direction.
    static EdgePoint Toward(const engine::Camera& camera, glm::vec3 world, glm::vec2 margin, bool alwaysAtEdge = false);
    // The one of `count` pictures turned in even steps (counter-clockwise from the right) that
    // points closest to `direction`.
    static int DirectionIndex(glm::vec2 direction, int count);
};
