#pragma once
// LimbSwing: swings a limb (a leg, an arm) to and fro about its own X axis in step with the
// walk of the nearest MotionBob above it: `angle` degrees either way at full speed, still when
// the character stands. `phaseOffset` (degrees) puts limbs out of step: 0 for one leg, 180 for
// the other. The limb's pivot is its object's origin (the hip, the shoulder). Only its local
// rotation changes. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

class MotionBob;

class LimbSwing : public Component {
    ENGINE_TYPE(LimbSwing, ::engine::Component)
public:
    void Start() override;
    void LateUpdate() override;

    // The swing now, degrees (positive: the limb's lower end forward).
    float Swing() const { return m_swing; }

    float angle = 25.0f;      // degrees either way at full speed
    float phaseOffset = 0.0f; // degrees along the walk cycle

private:
    Ref<MotionBob> m_walk;
    glm::quat m_base{1.0f, 0.0f, 0.0f, 0.0f};
    float m_swing = 0.0f;
};

} // namespace engine
