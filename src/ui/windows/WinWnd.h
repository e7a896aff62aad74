#pragma once
// The win window, opened by the death zone when a level is won. Opening it stores the next
// level for the menu's start button. "继续" goes on to the next level (after the last level,
// to the menu), "再玩一次" replays the level just won, the return button leads to the menu.
// After the last level the hint says all levels are done instead of "下一关已解锁".
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIWindowEntity.h"

#include <string>

class WinWnd : public UIWindowEntity {
    ENGINE_TYPE(WinWnd, UIWindowEntity)
public:
    // Binds the buttons (empty fields are skipped).
    void Start() override;
    void OnEnable() override { OnShow(); }
    // The treasure window opened with this window goes with it.
    void OnDisable() override;
    void OnShow() override;
    void ReturnToMainMenu();
    void RestartGame();
    void ContinueGame();

    // The hint under the title: hintText after levels 1 to 7, lastLevelHintText after the last.
    std::string hintText = "雷电击中了追兵！下一关已解锁";
    std::string lastLevelHintText = "雷电击中了追兵！八关全部通过";

private:
    void ShowHint();

    engine::Ref<engine::Text> hintLabel;
    engine::Ref<engine::Button> returnToMainMenuButton;
    engine::Ref<engine::Button> restartGameButton;
    engine::Ref<engine::Button> continueGameButton;
    // Shows the coins the win paid ("获得金币 +200"); hidden when it paid none.
    engine::Ref<engine::Text> rewardText;
};
