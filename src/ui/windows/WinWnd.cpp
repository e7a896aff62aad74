#include "ui/windows/WinWnd.h"

#include "engine/core/Reflect.h"
#include "foundation/ScenarioMgr.h"
#include "ui/InGameGroup.h"
#include "ui/UIMgr.h"
#include "ui/windows/LevelResult.h"

ENGINE_REFLECT(WinWnd) {
    Field("returnToMainMenuButton", &WinWnd::returnToMainMenuButton);
    Field("restartGameButton", &WinWnd::restartGameButton);
    Field("continueGameButton", &WinWnd::continueGameButton);
    Method("ReturnToMainMenu", &WinWnd::ReturnToMainMenu);
    Method("RestartGame", &WinWnd::RestartGame);
    Method("ContinueGame", &WinWnd::ContinueGame);
}

void WinWnd::Start() {
    if (engine::Button* b = returnToMainMenuButton.Get()) b->onClick += engine::MakeDelegate<&WinWnd::ReturnToMainMenu>(this);
    if (engine::Button* b = restartGameButton.Get()) b->onClick += engine::MakeDelegate<&WinWnd::RestartGame>(this);
    if (engine::Button* b = continueGameButton.Get()) b->onClick += engine::MakeDelegate<&WinWnd::ContinueGame>(this);
}

void WinWnd::OnShow() {
    SetVisible(true);
    OnOpenAnimation();
    OpenTreasureIfOffered();
}

void WinWnd::ReturnToMainMenu() {
    UIMgr::CloseWnd<WinWnd>();
    ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Menu);
}

void WinWnd::RestartGame() {
    UIMgr::CloseWnd<WinWnd>();
    UIMgr::OpenGroup<InGameGroup>();
    ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Level1);
}

void WinWnd::ContinueGame() { UIMgr::CloseWnd<WinWnd>(); }
