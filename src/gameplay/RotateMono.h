#pragma once
// RotateMono: turns its object continuously about its own axes, or swings it back and forth
// by maxAngle degrees around its rest pose (ping-pong).
#include "engine/core/Component.h"
#include "engine/core/EnumValues.h"

#include <glm/gtc/quaternion.hpp>

enum class RotateMode { Continuous = 0, PingPong = 1 };
ENGINE_ENUM_VALUES(RotateMode, Continuous, PingPong);

class RotateMono : public engine::Component {
    ENGINE_TYPE(RotateMono, ::engine::Component)
public:
    void Start() override;
    void Update() override;

    float CurrentAngle() const { return currentAngle; }

    float rotateX = 0.0f; // degrees per second per unit of speed (continuous); swing axis (ping-pong)
    float rotateY = 90.0f;
    float rotateZ = 0.0f;
    float rotateSpeed = 1.0f; // multiplier (continuous); degrees per second (ping-pong)
    float maxAngle = 45.0f;   // swing amplitude, degrees
    RotateMode rotateMode = RotateMode::Continuous;

private:
    glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float currentAngle = 0.0f;
    int pingPongDirection = 1;
};
