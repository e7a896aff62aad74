/*
 * Reads the walk cycle of the nearest MotionBob above and turns it into a rotation about X,
 * rebuilt on each change from the rotation kept by Start, so swings never add up.
 */
#include "engine/render/LimbSwing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/MotionBob.h"

#include <cmath>

ENGINE_REFLECT(engine::LimbSwing) {
    Field("angle", &engine::LimbSwing::angle);
    Field("phaseOffset", &engine::LimbSwing::phaseOffset);
}

namespace engine {

void LimbSwing::Start() {
    m_base = GetTransform()->LocalRotation();
    MotionBob* walk = nullptr;
    for (GameObject* g = GetGameObject()->Parent(); g && !walk; g = g->Parent()) walk = g->GetComponent<MotionBob>();
    m_walk = Ref<MotionBob>(walk);
}

void LimbSwing::LateUpdate() {
    MotionBob* walk = m_walk.Get();
    // At angle 25, weight 1 and phase pi/2, offset 0 gives 25 and offset 180 gives -25.
    const float swing = walk ? angle * walk->Weight() * std::sin(walk->Phase() + glm::radians(phaseOffset)) : 0.0f;
    if (swing == m_swing) return;
    m_swing = swing;
    // +X turns +Z (forward) down: a negative turn brings the lower end (-Y) forward
    GetTransform()->SetLocalRotation(m_base * glm::angleAxis(glm::radians(-m_swing), glm::vec3(1.0f, 0.0f, 0.0f)));
}

} // namespace engine
