/*
 * Records the win when the window shows, then fills in the hint and the coins and may offer the
 * treasure window. The buttons leave through the shared flow actions, except that going on to a
 * next level passes through StartLevel. Whether the current scene is the last level decides both
 * the hint and where the continue button leads.
 */
#include "ui/windows/WinWnd.h"

#include "ads/TreasureWnd.h"
#include "engine/core/Reflect.h"
#include "ui/windows/FlowActions.h"
#include "ui/windows/LevelProgress.h"

ENGINE_REFLECT(WinWnd) {
    Field("returnToMainMenuButton", &WinWnd::returnToMainMenuButton);
    Field("restartGameButton", &WinWnd::restartGameButton);
    Field("continueGameButton", &WinWnd::continueGameButton);
    Field("hintLabel", &WinWnd::hintLabel);
    Field("hintText", &WinWnd::hintText);
    Field("lastLevelHintText", &WinWnd::lastLevelHintText);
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
    // Comes before LastWinCoins is read below, so that the text reports the win just recorded.
    LevelProgress::RecordWin();
    ShowHint();
    if (engine::Text* t = rewardText.Get()) {
        const int coins = LevelProgress::LastWinCoins();
        t->SetText(coins > 0 ? "获得金币 +" + std::to_string(coins) : "");
        // A win of 200 shows "获得金币 +200"; with 0 the text is emptied and its object switched off.
        t->GetGameObject()->SetActive(coins > 0);
    }
    OpenTreasureIfOffered();
}

void WinWnd::OnDisable() { TreasureWnd::Close(); }

void WinWnd::ShowHint() {
    engine::Text* label = hintLabel.Get();
    if (!label) return;
    const bool last = LevelProgress::IsLastLevel(CurrentLevelScene());
    label->SetText(last ? lastLevelHintText : hintText);
}

void WinWnd::ReturnToMainMenu() { CloseAndReturnToMenu<WinWnd>(); }

void WinWnd::RestartGame() { CloseAndReplayLevel<WinWnd>(); }

void WinWnd::ContinueGame() {
    const int scene = CurrentLevelScene();
    // The last level has no next one to start, so this case must leave before NextLevelScene is
    // asked.
    if (LevelProgress::IsLastLevel(scene)) {
        CloseAndReturnToMenu<WinWnd>();
        return;
    }
    // The close is handed over as a callback, so the window stays up until StartLevel runs it.
    StartLevel(LevelProgress::NextLevelScene(scene), [] { UIMgr::CloseWnd<WinWnd>(); });
}
