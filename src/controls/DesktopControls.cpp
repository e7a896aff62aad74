#include "controls/DesktopControls.h"

#include "controls/CryBtn.h"
#include "controls/InteractBtn.h"
#include "controls/JumpBtn.h"
#include "controls/LookDelta.h"
#include "controls/MoveStick.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/EventSystem.h"

#include <glm/geometric.hpp>

ENGINE_REFLECT(DesktopControls) {
    Field("lookScale", &DesktopControls::lookScale);
    Field("touchShown", &DesktopControls::touchShown);
}

using engine::Input;
using engine::Key;

bool DesktopControls::DesktopPlayer() { return Input::MousePresent() && !Input::TouchSupported(); }

bool DesktopControls::LevelTakesInput() {
    return engine::Time::TimeScale() > 0.0f && !engine::EventSystem::ScreenCovered();
}

void DesktopControls::Start() {
    // The touch parts: everything that takes a finger, found by component under this window.
    engine::GameObject* self = GetGameObject();
    std::vector<engine::GameObject*> parts;
    for (auto* c : self->FindComponentsBelow<MoveStick>(true)) parts.push_back(c->GetGameObject());
    for (auto* c : self->FindComponentsBelow<LookDelta>(true)) parts.push_back(c->GetGameObject());
    for (auto* c : self->FindComponentsBelow<JumpBtn>(true)) parts.push_back(c->GetGameObject());
    for (auto* c : self->FindComponentsBelow<InteractBtn>(true)) parts.push_back(c->GetGameObject());
    for (auto* c : self->FindComponentsBelow<CryBtn>(true)) parts.push_back(c->GetGameObject());
    // Each part carries an alpha group in its template; one without can only stay shown.
    for (engine::GameObject* go : parts)
        if (auto* group = go->GetComponent<engine::AlphaGroup>())
            touchControls.push_back(engine::Ref<engine::Component>(group));
    started = true;
    ShowTouchControls(!DesktopPlayer());
}

void DesktopControls::ShowTouchControls(bool show) {
    touchShown = show;
    for (const auto& ref : touchControls)
        if (auto* group = dynamic_cast<engine::AlphaGroup*>(ref.Get())) {
            group->alpha = show ? 1.0f : 0.0f;
            group->blocksPointer = show;
            group->interactable = show;
        }
}

void DesktopControls::Update() {
    const bool desktop = DesktopPlayer();
    if (started && desktop == touchShown) ShowTouchControls(!desktop);

    const bool live = LevelTakesInput();
    // The pointer: locked for a desktop player in play, free whenever a window is up. A mouse
    // that plays as a finger (input.touch) stays free. Without a mouse there is no pointer to
    // speak of, and the player controller's wish stands.
    if (Input::MousePresent()) {
        const bool lock = desktop && live;
        if (Input::CursorLocked() != lock) Input::SetCursorLocked(lock);
        if (Input::CursorVisible() == lock) Input::SetCursorVisible(!lock);
    }

    glm::vec2 move{0.0f};
    if (live) {
        if (Input::GetKey(Key::D) || Input::GetKey(Key::Right)) move.x += 1.0f;
        if (Input::GetKey(Key::A) || Input::GetKey(Key::Left)) move.x -= 1.0f;
        if (Input::GetKey(Key::W) || Input::GetKey(Key::Up)) move.y += 1.0f;
        if (Input::GetKey(Key::S) || Input::GetKey(Key::Down)) move.y -= 1.0f;
        if (glm::dot(move, move) > 1.0f) move = glm::normalize(move);
    }
    // Like the stick: a value on every change, and one zero when the keys are let go (or a
    // window comes up), so the character always ends at rest.
    if (move != lastMove) {
        lastMove = move;
        MoveStick::OnMoveInputChanged.Raise(move);
    }
    if (!live) return;

    if (desktop && Input::CursorLocked()) {
        const glm::vec2 delta = Input::MouseDelta();
        if (delta != glm::vec2(0.0f)) LookDelta::OnLookDeltaChanged.Raise(delta * lookScale);
    }
    if (Input::GetKey(Key::Space)) JumpBtn::OnJumpBtnPressed.Raise();
    if (Input::GetKeyDown(Key::E) || Input::GetGamepadButtonDown(engine::GamepadButton::West))
        InteractBtn::OnInteractBtnPressed.Raise();
    if (Input::GetKeyDown(Key::Q) || Input::GetGamepadButtonDown(engine::GamepadButton::North))
        if (CryBtn* cry = GetGameObject()->FindComponentBelow<CryBtn>(true)) cry->onButtonCry();
}

void DesktopControls::OnDisable() {
    if (lastMove != glm::vec2(0.0f)) {
        lastMove = glm::vec2(0.0f);
        MoveStick::OnMoveInputChanged.Raise(lastMove);
    }
    if (Input::MousePresent()) {
        Input::SetCursorLocked(false);
        Input::SetCursorVisible(true);
    }
}
