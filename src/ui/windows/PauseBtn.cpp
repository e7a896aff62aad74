/*
 * Opens the pause window from a click or from Esc, both through OnClick. Awake settles which
 * button is used before Start binds it, and Update ignores Esc while that button is missing or not
 * interactable.
 */
#include "ui/windows/PauseBtn.h"

#include "controls/DesktopControls.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "ui/UIMgr.h"
#include "ui/windows/PauseWnd.h"

ENGINE_REFLECT(PauseBtn) {
    Field("button", &PauseBtn::button);
    Method("OnClick", &PauseBtn::OnClick);
}

void PauseBtn::Awake() {
    if (!button) button = GetComponent<engine::Button>();
}

void PauseBtn::Start() {
    if (engine::Button* b = button.Get()) b->onClick += engine::MakeDelegate<&PauseBtn::OnClick>(this);
}

void PauseBtn::OnClick() { UIMgr::OpenWnd<PauseWnd>(); }

void PauseBtn::Update() {
    engine::Button* b = button.Get();
    if (!b || !b->IsInteractable() || !engine::Input::GetKeyDown(engine::Key::Escape)) return;
    // If PauseWnd updates first in a frame, the same key press would otherwise reopen the window
    // it just closed.
    const PauseWnd* pause = UIMgr::GetWindow<PauseWnd>();
    if (pause && pause->HiddenThisFrame()) return; // this Esc closed the pause window
    if (DesktopControls::LevelTakesInput()) OnClick();
}
