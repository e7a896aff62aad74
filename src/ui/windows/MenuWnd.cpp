/*
 * Binds the start button once and looks up the stored level at the moment of the click, so a win
 * recorded since the window was made counts.
 */
#include "ui/windows/MenuWnd.h"

#include "engine/core/Reflect.h"
#include "engine/storage/Settings.h"
#include "foundation/ScenarioMgr.h"
#include "ui/windows/LevelProgress.h"

ENGINE_REFLECT(MenuWnd) {
    Field("StartBtn", &MenuWnd::StartBtn);
    Method("StartBtnOnClick", &MenuWnd::StartBtnOnClick);
}

void MenuWnd::Awake() {
    OnInit();
    engine::Button* button = StartBtn.Get();
    if (!button || bound) return;
    // Set only once a button was found, so an empty field does not use up the binding.
    bound = true;
    button->onClick += engine::MakeDelegate<&MenuWnd::StartBtnOnClick>(this);
}

void MenuWnd::StartBtnOnClick() { ScenarioMgr::Instance()->SwitchTo(LevelProgress::StoredLevelScene()); }
