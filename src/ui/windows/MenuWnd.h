#pragma once
// The menu window: its start button loads the level stored under "CurrentLevel" (default 2).
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "ui/UIWindowEntity.h"

class MenuWnd : public UIWindowEntity {
    ENGINE_TYPE(MenuWnd, UIWindowEntity)
public:
    // Initialises the window, then binds the start button (an empty field is skipped).
    void Awake() override;
    void StartBtnOnClick();

private:
    engine::Ref<engine::Button> StartBtn;
    bool bound = false;
};
