#include "ui/windows/MenuWnd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "ui/windows/FlowActions.h"
#include "ui/windows/LevelProgress.h"

ENGINE_REFLECT(MenuWnd) {
    Field("StartBtn", &MenuWnd::StartBtn);
    Field("levelSelectBtn", &MenuWnd::levelSelectBtn);
    Field("levelSelectCloseBtn", &MenuWnd::levelSelectCloseBtn);
    Field("levelSelectPanel", &MenuWnd::levelSelectPanel);
    Method("StartBtnOnClick", &MenuWnd::StartBtnOnClick);
    Method("OpenLevelSelect", &MenuWnd::OpenLevelSelect);
    Method("CloseLevelSelect", &MenuWnd::CloseLevelSelect);
}

void MenuWnd::Awake() {
    OnInit();
    if (bound) return;
    bound = true;
    if (engine::Button* b = StartBtn.Get()) b->onClick += engine::MakeDelegate<&MenuWnd::StartBtnOnClick>(this);
    if (engine::Button* b = levelSelectBtn.Get()) b->onClick += engine::MakeDelegate<&MenuWnd::OpenLevelSelect>(this);
    if (engine::Button* b = levelSelectCloseBtn.Get())
        b->onClick += engine::MakeDelegate<&MenuWnd::CloseLevelSelect>(this);
}

void MenuWnd::OnShow() {
    CloseLevelSelect();
    UIWindowEntity::OnShow();
}

void MenuWnd::StartBtnOnClick() { StartLevel(LevelProgress::StoredLevelScene()); }

void MenuWnd::OpenLevelSelect() {
    if (engine::GameObject* panel = levelSelectPanel.Get()) panel->SetActive(true);
}

void MenuWnd::CloseLevelSelect() {
    if (engine::GameObject* panel = levelSelectPanel.Get()) panel->SetActive(false);
}
