/*
 * Turns control events into first-person movement, looking, jumping and switch use, and handles
 * being caught and revived. The event handlers mostly store intent (moveInput, the target angles,
 * a jump speed); Update then moves the character controller and refreshes the targeted switch, and
 * LateUpdate applies the angles to the body and camera root. isDead gates nearly every path, and
 * graceLeft decides whether an enemy contact kills at once or is kept in touchingEnemies until the
 * protection runs out. Die and Revive are the two ends of that state and must undo each other.
 */
#include "gameplay/PlayerController.h"

#include "controls/CryBtn.h"
#include "controls/EulerAngles.h"
#include "controls/InteractBtn.h"
#include "controls/JumpBtn.h"
#include "controls/LookDelta.h"
#include "controls/MoveStick.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "foundation/GameLog.h"
#include "foundation/audio/AudioManager.h"
#include "gameplay/EnemyController.h"
#include "gameplay/LookMath.h"
#include "gameplay/Switch.h"
#include "ui/UIMgr.h"
#include "ui/windows/ControllerWnd.h"
#include "ui/windows/FailWnd.h"
#include "ui/windows/WinWnd.h"

#include <algorithm>

#include <glm/geometric.hpp>

ENGINE_REFLECT(PlayerController) {
    Field("controller", &PlayerController::controller);
    Field("playerInput", &PlayerController::playerInput);
    Field("animator", &PlayerController::animator);
    Field("audioSource", &PlayerController::audioSource);
    Field("jumpSound", &PlayerController::jumpSound);
    Field("cameraRoot", &PlayerController::cameraRoot);
    Field("moveInput", &PlayerController::moveInput);
    Field("playerVelocity", &PlayerController::playerVelocity);
    Field("isGrounded", &PlayerController::isGrounded);
    Field("isDead", &PlayerController::isDead);
    Field("targetPitch", &PlayerController::targetPitch);
    Field("targetYaw", &PlayerController::targetYaw);
    Field("currentPitch", &PlayerController::currentPitch);
    Field("currentYaw", &PlayerController::currentYaw);
    Field("currentInteractable", &PlayerController::currentInteractable);
    Field("jumpForce", &PlayerController::jumpForce);
    Field("moveSpeed", &PlayerController::moveSpeed);
    Field("gravity", &PlayerController::gravity);
    Field("mouseSensitivity", &PlayerController::mouseSensitivity);
    Field("maxLookUpAngle", &PlayerController::maxLookUpAngle);
    Field("maxLookDownAngle", &PlayerController::maxLookDownAngle);
    Field("invertY", &PlayerController::invertY);
    Field("interactDistance", &PlayerController::interactDistance);
    Field("interactLayer", &PlayerController::interactLayer);
    Field("reviveGraceTime", &PlayerController::reviveGraceTime);
    Field("graceLeft", &PlayerController::graceLeft);
    // The action map's name leads to the overload taking a float, which forwards to OnJump.
    Method("OnJump", &PlayerController::OnJumpAction);
    Method("OnInteractBtnPressed", &PlayerController::OnInteractBtnPressed);
    Method("OnCryBtnPressed", &PlayerController::OnCryBtnPressed);
    Method("Revive", &PlayerController::Revive);
}

void PlayerController::Awake() {
    controller = GetComponent<engine::CharacterController>();
    playerInput = GetComponent<engine::PlayerInput>();
    // An animator or audio source that is already set is kept; the lookups only fill gaps, and an
    // audio source is added when the object has none.
    if (!animator) animator = GetGameObject()->FindComponentBelow<engine::Animator>(true);
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource) audioSource = GetGameObject()->AddComponent<engine::AudioSource>();
    engine::Transform* root = cameraRoot.Get();
    if (!root) {
        GameLog::LogError("请在PlayerController上设置Camera Root!");
        return;
    }
    // Current and target angles start equal, so the first LateUpdate keeps the authored heading
    // instead of turning to 0.
    currentYaw = targetYaw = EulerAngles::Yaw(GetTransform()->Rotation());
    // Read signed: a root authored tilted up by 10 degrees reports 350.
    currentPitch = targetPitch = EulerAngles::SignedAngle(EulerAngles::FromRotation(root->LocalRotation()).x);
    LockCursor(true);
}

// The events are class-wide, so each subscription here needs its matching removal in OnDisable;
// otherwise the event would go on calling a disabled or destroyed component.
void PlayerController::OnEnable() {
    MoveStick::OnMoveInputChanged += engine::MakeDelegate<&PlayerController::OnMoveStickInput>(this);
    LookDelta::OnLookDeltaChanged += engine::MakeDelegate<&PlayerController::OnLookDelta>(this);
    JumpBtn::OnJumpBtnPressed += engine::MakeDelegate<&PlayerController::OnJump>(this);
    InteractBtn::OnInteractBtnPressed += engine::MakeDelegate<&PlayerController::OnInteractBtnPressed>(this);
    CryBtn::OnCryBtnPressed += engine::MakeDelegate<&PlayerController::OnCryBtnPressed>(this);
}

void PlayerController::OnDisable() {
    MoveStick::OnMoveInputChanged -= engine::MakeDelegate<&PlayerController::OnMoveStickInput>(this);
    LookDelta::OnLookDeltaChanged -= engine::MakeDelegate<&PlayerController::OnLookDelta>(this);
    JumpBtn::OnJumpBtnPressed -= engine::MakeDelegate<&PlayerController::OnJump>(this);
    InteractBtn::OnInteractBtnPressed -= engine::MakeDelegate<&PlayerController::OnInteractBtnPressed>(this);
    CryBtn::OnCryBtnPressed -= engine::MakeDelegate<&PlayerController::OnCryBtnPressed>(this);
    // Stick input and speed are dropped so that enabling the component again does not resume an
    // old walk or fall.
    moveInput = glm::vec2(0.0f);
    playerVelocity = glm::vec3(0.0f);
    LockCursor(false);
}

void PlayerController::LockCursor(bool locked) {
    engine::Input::SetCursorLocked(locked);
    engine::Input::SetCursorVisible(!locked);
}

void PlayerController::SetAnimBool(const char* parameter, bool value) {
    if (engine::Animator* a = animator.Get()) a->SetBool(parameter, value);
}

// The reference holds a plain Component, so the cast yields nullptr both when nothing is targeted
// and when the target is gone.
Switch* PlayerController::CurrentInteractable() const { return dynamic_cast<Switch*>(currentInteractable.Get()); }

void PlayerController::Update() {
    engine::CharacterController* cc = controller.Get();
    // Death ends the frame here: no gravity, movement or targeting until Revive, which also turns
    // collision detection back on.
    if (isDead) {
        if (cc) cc->SetDetectCollisions(false);
        return;
    }
    if (!cc) return;
    const float dt = engine::Time::DeltaTime();
    if (graceLeft > 0.0f) {
        // Clamping to exactly 0 makes the test below true on one frame only: 0.01 left with a step
        // of 0.016 becomes 0, and the next frame skips the whole block.
        graceLeft = std::max(0.0f, graceLeft - dt);
        ShowProtection();
        if (graceLeft == 0.0f) {
            // A chaser that is still touching the player catches it now.
            // ... unless it stood down meanwhile: the level is won.
            std::erase_if(touchingEnemies, [](const auto& r) {
                // Colliders destroyed or no longer live since they entered cannot catch anyone,
                // and Die needs a valid one.
                if (!r.Get() || !r.Get()->IsLive()) return true;
                const auto* enemy = r.Get()->GetGameObject()->template GetComponent<EnemyController>();
                return enemy && enemy->StoodDown();
            });
            if (!touchingEnemies.empty()) {
                engine::Collider* other = touchingEnemies.front().Get();
                touchingEnemies.clear();
                Die(other);
                // Returning here keeps the rest of the frame from moving a player who has just
                // died.
                return;
            }
        }
    }
    isGrounded = cc->IsGrounded();
    // Only a falling speed is reset. A jump sets a positive speed while the controller may still
    // report ground, and that speed must survive this step.
    if (isGrounded && playerVelocity.y < 0.0f) {
        // A small downward push keeps the controller on the ground.
        playerVelocity.y = -2.0f;
        SetAnimBool(IsJumping, false);
    }
    // Compares the squared length, so stick input shorter than 0.00001 counts as rest.
    const bool moving = glm::dot(moveInput, moveInput) >= 1e-10f;
    SetAnimBool(IsRunning, moving);
    if (moving) {
        // Only the body's yaw turns the stick input, so looking up or down never tilts the walk.
        // Stick y becomes forward z, and the length scales the speed: half stick at moveSpeed 5
        // walks 2.5 units per second.
        const glm::quat yaw =
            glm::angleAxis(glm::radians(EulerAngles::Yaw(GetTransform()->Rotation())), glm::vec3(0, 1, 0));
        cc->Move(yaw * glm::vec3(moveInput.x, 0.0f, moveInput.y) * moveSpeed * dt);
    }
    // Gravity is added before the move, so the resting push of -2 becomes about -2.2 in a 0.02
    // second step and moves the controller about 0.044 units down.
    playerVelocity.y += gravity * dt;
    cc->Move(playerVelocity * dt);
    // Comes after both moves so that the ray starts from this frame's position.
    RefreshTargetedSwitch();
}

void PlayerController::LateUpdate() {
    if (isDead) return;
    currentPitch = targetPitch;
    currentYaw = targetYaw;
    // The rotation is built from yaw alone; pitch goes only to the camera root, so the body stays
    // upright.
    GetTransform()->SetRotation(EulerAngles::ToRotation({0.0f, currentYaw, 0.0f}));
    if (engine::Transform* root = cameraRoot.Get()) {
        const glm::vec3 e = EulerAngles::FromRotation(root->LocalRotation());
        // Only the pitch is replaced; the root keeps its own local yaw and roll.
        root->SetLocalRotation(EulerAngles::ToRotation({currentPitch, e.y, e.z}));
    }
}

// Unlike the other handlers this one also listens while paused, so a stick released during the
// pause does not leave the player walking afterwards.
void PlayerController::OnMoveStickInput(glm::vec2 input) {
    if (isDead) return;
    moveInput = input;
}

namespace {
// A paused level is not operated: look, jump, interact and scream wait for play to resume.
bool Paused() { return engine::Time::TimeScale() <= 0.0f; }
} // namespace

void PlayerController::OnLookDelta(glm::vec2 delta) {
    if (isDead || Paused()) return;
    // maxLookDownAngle goes in as the lower bound and maxLookUpAngle as the upper one, so the
    // defaults hold the pitch within -60..80.
    targetPitch =
        LookMath::NextPitch(targetPitch, delta.y, mouseSensitivity, invertY, maxLookDownAngle, maxLookUpAngle);
    // With sensitivity 2, a delta of 5 takes yaw 355 to 365, which wraps to 5.
    targetYaw = LookMath::NextYaw(targetYaw, delta.x, mouseSensitivity);
}

// isGrounded is the value from the last Update, so the jump is judged by that frame's ground
// contact.
void PlayerController::OnJump() {
    if (isDead || !isGrounded || Paused()) return;
    SetAnimBool(IsJumping, true);
    // The defaults give sqrt(5 * 2 * 9.81), about 9.9 units per second; Update then wears it down
    // with gravity.
    playerVelocity.y = LookMath::JumpSpeed(jumpForce, gravity);
    engine::AudioSource* source = audioSource.Get();
    if (source && jumpSound) source->PlayOneShot(jumpSound);
}

void PlayerController::OnJumpAction(float) { OnJump(); }

Switch* PlayerController::CastInteractionRay() const {
    engine::Transform* root = cameraRoot.Get();
    if (!root) return nullptr;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(root->Position(), root->Forward(), hit, interactDistance, interactLayer))
        return nullptr;
    return hit.collider ? hit.collider->GetGameObject()->GetComponent<Switch>() : nullptr;
}

// Highlight and prompt change only when the target does, not every frame. Aiming at another
// collider of the layer keeps the old target; only a ray that hits nothing clears it.
void PlayerController::RefreshTargetedSwitch() {
    engine::Transform* root = cameraRoot.Get();
    if (!root) return;
    engine::RaycastHit hit;
    const bool any = engine::Physics::Raycast(root->Position(), root->Forward(), hit, interactDistance, interactLayer);
    Switch* previous = CurrentInteractable();
    if (any) {
        Switch* hitSwitch = hit.collider ? hit.collider->GetGameObject()->GetComponent<Switch>() : nullptr;
        // Another collider of the layer, or the same switch: the target stays.
        if (!hitSwitch || hitSwitch == previous) return;
        // The old switch loses its highlight before the reference is overwritten, since afterwards
        // nothing here could reach it.
        if (previous) previous->Highlight(false);
        currentInteractable = hitSwitch;
        hitSwitch->Highlight(true);
        if (ControllerWnd* wnd = UIMgr::GetWindow<ControllerWnd>()) wnd->SetInteractionVisible(true, "按 E 操作开关");
    } else if (currentInteractable.WasSet()) {
        // The switch may be gone by now, yet the reference and the prompt still have to be
        // cleared.
        if (previous) previous->Highlight(false);
        currentInteractable.Reset();
        if (ControllerWnd* wnd = UIMgr::GetWindow<ControllerWnd>()) wnd->SetInteractionVisible(false, "按 E 交互");
    }
}

void PlayerController::OnInteractBtnPressed() {
    if (isDead || Paused()) return;
    // Casts anew instead of using currentInteractable, which can still name a switch the player no
    // longer aims at.
    if (Switch* s = CastInteractionRay()) s->Toggle();
}

void PlayerController::OnCryBtnPressed() {
    if (isDead || Paused()) return;
    engine::Log::Info("PlayerController: scream");
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("尖叫", 1.0f, 0.0f, 0.0f, false);
}

void PlayerController::OnTriggerEnter(engine::Collider* other) {
    // The null test must come first, because the tag test goes through the collider.
    if (isDead || !other || !other->GetGameObject()->HasTag("Enemy")) return;
    // A chaser that stood down once the final strike began is no danger any more.
    if (auto* enemy = other->GetGameObject()->GetComponent<EnemyController>(); enemy && enemy->StoodDown()) return;
    if (graceLeft > 0.0f) {
        // The contact is remembered because it may outlast the protection; Update settles it when
        // graceLeft reaches 0.
        touchingEnemies.push_back(engine::Ref<engine::Collider>(other));
        return;
    }
    // The level is won: the chasers left are no danger any more.
    if (WinWnd* win = UIMgr::GetWindow<WinWnd>(); win && win->Visible()) return;

    Die(other);
}

void PlayerController::OnTriggerExit(engine::Collider* other) {
    // Removes the collider that left and, in the same pass, references whose collider no longer
    // exists.
    std::erase_if(touchingEnemies, [other](const auto& r) { return !r.Get() || r.Get() == other; });
}

void PlayerController::ShowProtection() {
    if (ControllerWnd* wnd = UIMgr::GetWindow<ControllerWnd>()) wnd->SetProtection(graceLeft);
}

// Needs a valid collider, which both callers check beforehand. Setting isDead first makes further
// contacts and control events return early.
void PlayerController::Die(engine::Collider* other) {
    isDead = true;
    engine::Log::Info("PlayerController: caught by '" + other->GetGameObject()->Path() + "'");
    if (engine::PlayerInput* input = playerInput.Get()) input->SetEnabled(false);
    moveInput = glm::vec2(0.0f);
    playerVelocity = glm::vec3(0.0f);
    SetAnimBool(IsDead, true);
    // Only the chaser that made the catch is halted here; a catcher without an EnemyController is
    // simply passed over.
    if (auto* enemy = other->GetGameObject()->GetComponent<EnemyController>()) enemy->StopChasing();
    UIMgr::OpenWnd<FailWnd>();
    // The fail window needs a free, visible cursor; Revive locks it again.
    LockCursor(false);
}

void PlayerController::Revive() {
    isDead = false;
    if (engine::PlayerInput* input = playerInput.Get()) input->SetEnabled(true);
    if (engine::CharacterController* cc = controller.Get()) cc->SetDetectCollisions(true);
    moveInput = glm::vec2(0.0f);
    playerVelocity = glm::vec3(0.0f);
    SetAnimBool(IsDead, false);
    // Heading comes from the body and pitch goes level, with targets and current values set
    // together so that LateUpdate does not restore the old view.
    currentYaw = targetYaw = EulerAngles::Yaw(GetTransform()->Rotation());
    currentPitch = targetPitch = 0.0f;
    graceLeft = reviveGraceTime;
    // Starts the new protection with an empty list, so contacts from before the revive cannot kill
    // when it ends.
    touchingEnemies.clear();
    ShowProtection();
    LockCursor(true);
}
