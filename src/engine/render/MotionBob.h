#pragma once
// MotionBob: makes a character's model walk. Put it on the visual child of a moving object:
// each frame it measures how fast the parent moves over the ground and bobs the child up and
// down once per stride, with a little side-to-side sway, in proportion to that speed (still
// when standing). Only the child's local position and roll change, so colliders, navigation
// and gameplay never see it. Main thread only.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace engine {

class MotionBob : public Component {
    ENGINE_TYPE(MotionBob, ::engine::Component)
public:
    void Start() override;
    void LateUpdate() override;

    // Ground speed of the parent last frame (units per second) and the bob's height now.
    float Speed() const { return m_speed; }
    float Offset() const { return m_offset; }
    // The walk cycle: radians in [0, 2 pi), two strides a cycle (left, right); and how much of
    // the full walk shows (0 standing, 1 at fullSpeed or faster, eased). LimbSwing reads them.
    float Phase() const { return m_phase; }
    float Weight() const { return m_weight; }

private:
    float stride = 1.1f;    // world units per step
    float height = 0.08f;   // bob height at full speed
    float sway = 4.0f;      // roll in degrees at full speed
    float fullSpeed = 3.5f; // speed of the full bob

    glm::vec3 m_base{0.0f};
    glm::vec3 m_baseEuler{0.0f};
    glm::vec3 m_last{0.0f};
    bool m_started = false;
    float m_phase = 0.0f;
    float m_speed = 0.0f;
    float m_weight = 0.0f;
    float m_offset = 0.0f;
};

} // namespace engine
