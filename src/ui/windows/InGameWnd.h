#pragma once
// The in-level window. Every frame it lets a stand-in advertisement screen hold the level
// paused while it is up (LevelPause::FollowAdScreens), whoever asked for the advertisement.
#include "ui/UIWindowEntity.h"

class InGameWnd : public UIWindowEntity {
    ENGINE_TYPE(InGameWnd, UIWindowEntity)
public:
    void Update() override;
};
