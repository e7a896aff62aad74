#include "ui/windows/MenuWnd.h"

#include "engine/core/Reflect.h"
#include "engine/storage/Settings.h"
#include "foundation/ScenarioMgr.h"

ENGINE_REFLECT(MenuWnd) {
    Field("StartBtn", &MenuWnd::StartBtn);
    Method("StartBtnOnClick", &MenuWnd::StartBtnOnClick);
}

void MenuWnd::Awake() {
    OnInit();
    engine::Button* button = StartBtn.Get();
    if (!button || bound) return;
    bound = true;
    button->onClick += engine::MakeDelegate<&MenuWnd::StartBtnOnClick>(this);
}

void MenuWnd::StartBtnOnClick() {
    const int level = engine::Settings::GetInt("CurrentLevel", 2);
    ScenarioMgr::Instance()->SwitchTo(level);
}
