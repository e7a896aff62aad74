#pragma once
// The fail window, opened when a chaser catches the player: retry the level, or watch a
// rewarded video to revive where the player fell.
#include "engine/core/Ref.h"

#include <cstdint>
#include "engine/ui/Button.h"
#include "ui/UIWindowEntity.h"

class FailWnd : public UIWindowEntity {
    ENGINE_TYPE(FailWnd, UIWindowEntity)
public:
    // Initialises the window, then binds the buttons (empty fields are skipped).
    void Awake() override;
    void OnShow() override;
    void OnBtnRetryClick();
    void OnBtnReviveClick();
    // The revive reward: the player comes back, this window closes, every chaser goes back.
    static void ReviveCallback();

private:
    engine::Ref<engine::Button> btn_Retry;
    engine::Ref<engine::Button> btn_Revive;
    bool bound = false;
    // Counts the showings of the window: a video's reply revives only in the showing that asked.
    uint64_t showing = 0;
};
