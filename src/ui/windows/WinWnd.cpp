#include "ui/windows/WinWnd.h"

#include "engine/core/Reflect.h"
#include "ui/windows/FlowActions.h"
#include "ui/windows/LevelProgress.h"

ENGINE_REFLECT(WinWnd) {
    Field("returnToMainMenuButton", &WinWnd::returnToMainMenuButton);
    Field("restartGameButton", &WinWnd::restartGameButton);
    Field("continueGameButton", &WinWnd::continueGameButton);
    Field("rewardText", &WinWnd::rewardText);
    Method("ReturnToMainMenu", &WinWnd::ReturnToMainMenu);
    Method("RestartGame", &WinWnd::RestartGame);
    Method("ContinueGame", &WinWnd::ContinueGame);
}

void WinWnd::Start() {
    if (engine::Button* b = returnToMainMenuButton.Get())
        b->onClick += engine::MakeDelegate<&WinWnd::ReturnToMainMenu>(this);
    if (engine::Button* b = restartGameButton.Get()) b->onClick += engine::MakeDelegate<&WinWnd::RestartGame>(this);
    if (engine::Button* b = continueGameButton.Get()) b->onClick += engine::MakeDelegate<&WinWnd::ContinueGame>(this);
}

void WinWnd::OnShow() {
    SetVisible(true);
    BlockTaps(true);
    OnOpenAnimation();
    LevelProgress::RecordWin();
    if (engine::Text* t = rewardText.Get()) {
        const int coins = LevelProgress::LastWinCoins();
        t->SetText(coins > 0 ? "获得金币 +" + std::to_string(coins) : "");
        t->GetGameObject()->SetActive(coins > 0);
    }
    OpenTreasureIfOffered();
}

void WinWnd::ReturnToMainMenu() { CloseAndReturnToMenu<WinWnd>(); }

void WinWnd::RestartGame() { CloseAndRestartFirstLevel<WinWnd>(); }

void WinWnd::ContinueGame() { UIMgr::CloseWnd<WinWnd>(); }
