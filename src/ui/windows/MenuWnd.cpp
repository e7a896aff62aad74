#include "ui/windows/MenuWnd.h"

#include "economy/LevelEntry.h"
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

// Starting a level costs stamina; short of it, the shortage dialog comes up instead.
void MenuWnd::StartBtnOnClick() { LevelEntry::TryStart(LevelProgress::StoredLevelScene()); }
