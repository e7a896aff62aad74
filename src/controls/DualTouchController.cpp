/*
 * Turns touch drags, right-button mouse motion and the wheel into rotation of a pivot and the
 * distance of the camera from it. Awake fills in the references left unset and measures the
 * starting distance; Update picks the movement to use each frame and hands it to RotateCamera,
 * which alone writes the pivot. The mouse branch places the camera last, so it uses the rotation
 * and zoom of the same frame.
 */
#include "controls/DualTouchController.h"

#include "controls/EulerAngles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <algorithm>

ENGINE_REFLECT(DualTouchController) {
    Field("cameraRotateSpeed", &DualTouchController::cameraRotateSpeed);
    Field("cameraZoomSpeed", &DualTouchController::cameraZoomSpeed);
    Field("cameraPitchRange", &DualTouchController::cameraPitchRange);
    Field("playerTransform", &DualTouchController::playerTransform);
    Field("cameraPivot", &DualTouchController::cameraPivot);
    Field("mainCamera", &DualTouchController::mainCamera);
    Field("currentCameraDistance", &DualTouchController::currentCameraDistance);
}

void DualTouchController::Awake() {
    engine::World& world = engine::World::Current();
    if (!mainCamera)
        if (engine::GameObject* cam = world.FindTagged("MainCamera")) mainCamera = cam->GetTransform();
    // The player has to be resolved before the pivot, because the pivot is searched for under it.
    if (!playerTransform)
        if (engine::GameObject* player = world.FindTagged("Player")) playerTransform = player->GetTransform();
    if (!cameraPivot)
        if (engine::Transform* player = playerTransform.Get()) cameraPivot = player->Find("CameraPivot");
    // With the pivot at (0, 2, 0) and the camera at (0, 2, -5) the distance becomes 5. If either
    // is missing, the field keeps its value.
    if (engine::Transform* pivot = cameraPivot.Get())
        if (engine::Transform* cam = mainCamera.Get())
            currentCameraDistance = glm::length(cam->Position() - pivot->Position());
}

void DualTouchController::Update() {
    using engine::Input;
    using engine::TouchPhase;
    if (Input::TouchSupported()) {
        const auto& touches = Input::Touches();
        // Frees the steering finger before the loop below, so a finger that begins in this same
        // frame can take over. A finger absent from the list counts as lifted too.
        if (rightTouch) {
            auto it = std::find_if(touches.begin(), touches.end(),
                                   [&](const engine::Touch& t) { return t.fingerId == *rightTouch; });
            if (it == touches.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled)
                rightTouch.reset();
        }
        const float half = engine::Screen::Width() * 0.5f;
        for (const engine::Touch& t : touches) {
            // On a screen 1000 pixels wide half is 500, and a touch at exactly 500 is skipped as
            // left.
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled || t.position.x <= half) continue;
            if (!rightTouch && t.phase == TouchPhase::Began) {
                rightTouch = t.fingerId;
                rightTouchOrigin = t.position;
            } else if (rightTouch && *rightTouch == t.fingerId && t.phase == TouchPhase::Moved) {
                RotateCamera(t.deltaPosition.x * cameraRotateSpeed, t.deltaPosition.y * cameraRotateSpeed);
            }
        }
    }
    if (Input::MousePresent()) {
        if (Input::GetMouseButton(1)) {
            const glm::vec2 d = Input::MouseDelta();
            RotateCamera(d.x * cameraRotateSpeed, d.y * cameraRotateSpeed);
        }
        // Scrolling by +2 at speed 0.5 brings a distance of 5 down to 4. This runs without
        // scrolling too, so it also brings the distance measured in Awake into 1..10.
        currentCameraDistance =
            std::clamp(currentCameraDistance - Input::MouseScrollDelta().y * cameraZoomSpeed, 1.0f, 10.0f);
        engine::Transform* pivot = cameraPivot.Get();
        engine::Transform* cam = mainCamera.Get();
        if (pivot && cam) cam->SetPosition(pivot->Position() - cam->Forward() * currentCameraDistance);
    }
}

void DualTouchController::RotateCamera(float dx, float dy) {
    engine::Transform* pivot = cameraPivot.Get();
    if (!pivot) return;
    // Multiplying on the left turns about the world's vertical, however far the pivot is tilted.
    // At 0.2 degrees per pixel, 100 pixels give 20 degrees.
    pivot->SetRotation(glm::angleAxis(glm::radians(dx), glm::vec3(0, 1, 0)) * pivot->Rotation());
    // Read after the yaw step, so e.y already includes it; read earlier, the write at the end
    // would undo the turn.
    const glm::vec3 e = EulerAngles::FromRotation(pivot->LocalRotation());
    // The reported pitch lies within 0..360: read it signed, or a pivot tilted up (-10,
    // reported as 350) would snap to the range's upper bound on the first touch.
    const float pitch = std::clamp(EulerAngles::SignedAngle(e.x) - dy, cameraPitchRange.x, cameraPitchRange.y);
    // With a pitch of -10 and dy 30 the result is -40, held at -30 by the default range. Roll is
    // written as zero, so none can build up.
    pivot->SetLocalRotation(EulerAngles::ToRotation({pitch, e.y, 0.0f}));
}
