#pragma once
// The pause window: shown means the level stands still (time scale 0), hidden means it runs.
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "ui/UIWindowEntity.h"

class PauseWnd : public UIWindowEntity {
    ENGINE_TYPE(PauseWnd, UIWindowEntity)
public:
    // Binds the buttons (empty fields are skipped).
    void Start() override;
    void OnShow() override;
    void OnHide() override;
    void ReturnToMainMenu();
    void RestartGame();
    void ContinueGame();

private:
    engine::Ref<engine::Button> returnToMainMenuButton;
    engine::Ref<engine::Button> restartGameButton;
    engine::Ref<engine::Button> continueGameButton;
};
