#pragma once
// What the game-flow windows' buttons have in common.
#include "foundation/ScenarioMgr.h"
#include "ui/InGameGroup.h"
#include "ui/UIMgr.h"

#include <functional>

// On the Vivo package, opens the treasure window too when the treasure offer is allowed
// (the win and fail windows do this when they open).
void OpenTreasureIfOffered();

// The one door into a level. Every level the game flow starts comes through here: the menu's
// start button, the level select, "再玩一次" and "重新开始", retry on the fail window and the win
// window's way on. Starting a level costs stamina, and this is the one place where a start
// can be refused: a refused start returns false without running onStart, so the caller's
// window stays up. An accepted start runs onStart (the caller closes its window there), then
// loads the level. A scene that names no level starts the first level. Main thread only.
// A new start (from the menu, the level select, the win window's way on) spends the start's
// stamina; a replay or retry of the level being played passes spendsStamina = false.
bool StartLevel(int scene, const std::function<void()>& onStart = nullptr, bool spendsStamina = true);

// The level being played (its scene), or the first level outside a level.
int CurrentLevelScene();

// Closes window T, then loads the menu.
template <class T>
void CloseAndReturnToMenu() {
    UIMgr::CloseWnd<T>();
    ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Menu);
}

// Replays the level being played: closes window T, opens the in-level group, then loads the
// level again (nothing closes when the start is refused).
template <class T>
void CloseAndReplayLevel() {
    StartLevel(
        CurrentLevelScene(),
        [] {
            UIMgr::CloseWnd<T>();
            UIMgr::OpenGroup<InGameGroup>();
        },
        false);
}
