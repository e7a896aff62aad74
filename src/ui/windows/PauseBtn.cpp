#include "ui/windows/PauseBtn.h"

#include "engine/core/Reflect.h"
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
