#pragma once
// The pause window: while it is shown it holds the level paused (LevelPause); hiding it lets
// go, and the level runs again unless something else still holds it.
#include "engine/core/Ref.h"

#include <cstdint>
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
    // Esc continues, as the continue button does (not on the frame Esc opened the window).
    void Update() override;
    // True in the frame in which the window began to hide (Esc then belongs to that close).
    bool HiddenThisFrame() const;

private:
    engine::Ref<engine::Button> returnToMainMenuButton;
    engine::Ref<engine::Button> restartGameButton;
    engine::Ref<engine::Button> continueGameButton;
    int64_t shownFrame = -1;
    int64_t hiddenFrame = -1;
};
