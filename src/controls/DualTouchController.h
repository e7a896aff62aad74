#pragma once
// DualTouchController: a third-person camera that orbits a pivot on the player. The first
// touch that begins on the right half of the screen steers it until it ends (later fingers
// there are ignored meanwhile); on desktop the right mouse button steers and the wheel zooms
// between 1 and 10 units. Horizontal movement turns the pivot about the vertical axis,
// vertical movement tilts it within cameraPitchRange.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <glm/vec2.hpp>

#include <optional>

class DualTouchController : public engine::Component {
    ENGINE_TYPE(DualTouchController, ::engine::Component)
public:
    void Awake() override;
    void Update() override;

    float CameraDistance() const { return currentCameraDistance; }
    // The finger steering the camera, if any.
    std::optional<int> SteeringFinger() const { return rightTouch; }

    float cameraRotateSpeed = 0.2f;            // degrees per pixel
    float cameraZoomSpeed = 0.5f;              // units per unit of scroll
    glm::vec2 cameraPitchRange{-30.0f, 60.0f}; // degrees
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::Transform> cameraPivot;
    engine::Ref<engine::Transform> mainCamera;

private:
    void RotateCamera(float dx, float dy);

    std::optional<int> rightTouch;
    glm::vec2 rightTouchOrigin{0.0f};
    float currentCameraDistance = 0.0f;
};
