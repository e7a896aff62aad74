#pragma once
// PlayerController: the first-person character of every level. It walks with the movement
// stick, turns the body (yaw) and tilts the camera root (pitch) with the look pad, jumps
// under gravity, targets switches with a ray from the camera root and operates them with the
// interact button, screams, and dies on contact with an "Enemy" (the fail window opens);
// Revive brings it back where it died, protected for reviveGraceTime seconds: no contact kills
// while the control window counts the protection down, and a chaser still touching it when the
// protection ends catches it then. Controls reach it only through their class-wide events,
// subscribed while the component is enabled. A paused level (time scale 0) takes no input, and
// a level already won (win window up) no longer kills.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

class Switch;

class PlayerController : public engine::Component {
    ENGINE_TYPE(PlayerController, ::engine::Component)
public:
    // Bool parameters of the character's animator.
    static constexpr const char* IsRunning = "IsRunning";
    static constexpr const char* IsJumping = "IsJumping";
    static constexpr const char* IsDead = "IsDead";

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    void OnMoveStickInput(glm::vec2 input);
    void OnLookDelta(glm::vec2 delta);
    // The jump button (and the action map's jump action, through OnJumpAction).
    void OnJump();
    void OnJumpAction(float value);
    void OnInteractBtnPressed();
    void OnCryBtnPressed();
    // Alive again where it died, level view, facing where the body faced.
    void Revive();

    bool Dead() const { return isDead; }
    // Seconds of revive protection left (0 when none).
    float ProtectionLeft() const { return graceLeft; }
    bool Grounded() const { return isGrounded; }
    float Pitch() const { return currentPitch; }
    float Yaw() const { return currentYaw; }
    float TargetPitch() const { return targetPitch; }
    float TargetYaw() const { return targetYaw; }
    const glm::vec3& Velocity() const { return playerVelocity; }
    const glm::vec2& MoveInput() const { return moveInput; }
    Switch* CurrentInteractable() const;
    engine::Transform* CameraRoot() const { return cameraRoot.Get(); }
    float InteractDistance() const { return interactDistance; }
    engine::LayerMask InteractLayer() const { return interactLayer; }

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> jumpSound;
    engine::Ref<engine::Transform> cameraRoot;
    float jumpForce = 5.0f;          // jump height, units
    float moveSpeed = 5.0f;          // units per second at full stick
    float gravity = -9.81f;          // units per second squared
    float mouseSensitivity = 2.0f;   // degrees per unit of look delta
    float maxLookUpAngle = 80.0f;    // upper pitch bound, degrees
    float maxLookDownAngle = -60.0f; // lower pitch bound, degrees
    bool invertY = false;
    float interactDistance = 5.0f; // units
    engine::LayerMask interactLayer{~0u};
    float reviveGraceTime = 3.0f; // seconds after a revive in which no contact kills

private:
    // The switch under the interaction ray, or nullptr.
    Switch* CastInteractionRay() const;
    void RefreshTargetedSwitch();
    void SetAnimBool(const char* parameter, bool value);
    void LockCursor(bool locked);
    void Die(engine::Collider* other);
    void ShowProtection();

    engine::Ref<engine::CharacterController> controller;
    engine::Ref<engine::PlayerInput> playerInput;
    glm::vec2 moveInput{0.0f};
    glm::vec3 playerVelocity{0.0f};
    bool isGrounded = false;
    bool isDead = false;
    float targetPitch = 0.0f, targetYaw = 0.0f;
    float currentPitch = 0.0f, currentYaw = 0.0f;
    engine::Ref<engine::Component> currentInteractable;
    float graceLeft = 0.0f;
    std::vector<engine::Ref<engine::Collider>> touchingEnemies; // entered while protected
};
