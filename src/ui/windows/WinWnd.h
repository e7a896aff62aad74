#pragma once
// The win window, opened by the death zone when a level is won. Opening it stores the next
// level for the menu's start button; its return button is the way on (the menu then shows
// and starts that level).
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIWindowEntity.h"

class WinWnd : public UIWindowEntity {
    ENGINE_TYPE(WinWnd, UIWindowEntity)
public:
    // Binds the buttons (empty fields are skipped).
    void Start() override;
    void OnEnable() override { OnShow(); }
    void OnDisable() override {}
    void OnShow() override;
    void ReturnToMainMenu();
    void RestartGame();
    void ContinueGame();

private:
    engine::Ref<engine::Button> returnToMainMenuButton;
    engine::Ref<engine::Button> restartGameButton;
    engine::Ref<engine::Button> continueGameButton;
    // Shows the coins the win paid ("获得金币 +200"); hidden when it paid none.
    engine::Ref<engine::Text> rewardText;
};
