/*
 * Steps the rotation every frame in one of two ways. Continuous mode multiplies a small turn onto
 * the current local rotation, while ping-pong rebuilds the pose from the rotation stored in Start,
 * so the swing never drifts from its rest pose.
 */
#include "gameplay/RotateMono.h"

#include "controls/EulerAngles.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

ENGINE_REFLECT(RotateMono) {
    Field("rotateX", &RotateMono::rotateX);
    Field("rotateY", &RotateMono::rotateY);
    Field("rotateZ", &RotateMono::rotateZ);
    Field("rotateSpeed", &RotateMono::rotateSpeed);
    Field("maxAngle", &RotateMono::maxAngle);
    Field("rotateMode", &RotateMono::rotateMode);
    Field("currentAngle", &RotateMono::currentAngle);
    Field("pingPongDirection", &RotateMono::pingPongDirection);
}

void RotateMono::Start() { originalRotation = GetTransform()->LocalRotation(); }

void RotateMono::Update() {
    engine::Transform* t = GetTransform();
    const glm::vec3 axis(rotateX, rotateY, rotateZ);
    const float dt = engine::Time::DeltaTime();
    if (rotateMode == RotateMode::Continuous) {
        t->SetLocalRotation(t->LocalRotation() * EulerAngles::ToRotation(axis * rotateSpeed * dt));
        return;
    }
    currentAngle += rotateSpeed * dt * static_cast<float>(pingPongDirection);
    // Clamping before the flip keeps the next step inside the range: with maxAngle 45, 45.3
    // becomes 45 and then shrinks.
    if (std::fabs(currentAngle) >= maxAngle) {
        currentAngle = currentAngle < 0.0f ? -maxAngle : maxAngle;
        pingPongDirection = -pingPongDirection;
    }
    // Only the axis direction counts here: (0, 90, 0) becomes (0, 1, 0). A zero axis skips the
    // division.
    const float length = glm::length(axis);
    const glm::vec3 unit = length > 1e-5f ? axis / length : glm::vec3(0.0f);
    t->SetLocalRotation(originalRotation * EulerAngles::ToRotation(unit * currentAngle));
}
