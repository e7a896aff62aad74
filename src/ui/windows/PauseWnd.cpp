#include "ui/windows/PauseWnd.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "foundation/GameLog.h"
#include "ui/windows/FlowActions.h"

ENGINE_REFLECT(PauseWnd) {
    Field("returnToMainMenuButton", &PauseWnd::returnToMainMenuButton);
    Field("restartGameButton", &PauseWnd::restartGameButton);
    Field("continueGameButton", &PauseWnd::continueGameButton);
    Method("ReturnToMainMenu", &PauseWnd::ReturnToMainMenu);
    Method("RestartGame", &PauseWnd::RestartGame);
    Method("ContinueGame", &PauseWnd::ContinueGame);
}

void PauseWnd::Start() {
    if (engine::Button* b = returnToMainMenuButton.Get()) b->onClick += engine::MakeDelegate<&PauseWnd::ReturnToMainMenu>(this);
    if (engine::Button* b = restartGameButton.Get()) b->onClick += engine::MakeDelegate<&PauseWnd::RestartGame>(this);
    if (engine::Button* b = continueGameButton.Get()) b->onClick += engine::MakeDelegate<&PauseWnd::ContinueGame>(this);
}

void PauseWnd::OnShow() {
    SetVisible(true);
    OnOpenAnimation();
    GameLog::Log("PauseWnd OnShow");
    engine::Time::SetTimeScale(0.0f);
}

void PauseWnd::OnHide() {
    OnHideAnimation();
    GameLog::Log("PauseWnd OnHide");
    engine::Time::SetTimeScale(1.0f);
}

void PauseWnd::ReturnToMainMenu() { CloseAndReturnToMenu<PauseWnd>(); }

void PauseWnd::RestartGame() { CloseAndRestartFirstLevel<PauseWnd>(); }

void PauseWnd::ContinueGame() { UIMgr::CloseWnd<PauseWnd>(); }
