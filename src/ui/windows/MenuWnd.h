#pragma once
// The menu window: its start button starts the level stored under "CurrentLevel" (default 2,
// the next level to play); its level-select button opens a panel of the eight levels
// (LevelSelectBtn), each unlocked one of which can be started. Every start goes through
// StartLevel.
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "ui/UIWindowEntity.h"

class MenuWnd : public UIWindowEntity {
    ENGINE_TYPE(MenuWnd, UIWindowEntity)
public:
    // Initialises the window, then binds the buttons (empty fields are skipped).
    void Awake() override;
    // The menu shows without the level select open.
    void OnShow() override;
    void StartBtnOnClick();
    // Shows the level select (its buttons refresh their locks as they show).
    void OpenLevelSelect();
    void CloseLevelSelect();

private:
    engine::Ref<engine::Button> StartBtn;
    engine::Ref<engine::Button> levelSelectBtn;
    engine::Ref<engine::Button> levelSelectCloseBtn;
    engine::Ref<engine::GameObject> levelSelectPanel;
    bool bound = false;
};
