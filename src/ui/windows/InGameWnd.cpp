/*
 * Hands each frame's update to LevelPause and keeps no state itself.
 */
#include "ui/windows/InGameWnd.h"

#include "engine/core/Reflect.h"
#include "ui/hud/LevelPause.h"

ENGINE_REFLECT(InGameWnd) {}

void InGameWnd::Update() { LevelPause::FollowAdScreens(); }
