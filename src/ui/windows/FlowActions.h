#pragma once
// What the game-flow windows' buttons have in common.
#include "foundation/ScenarioMgr.h"
#include "ui/InGameGroup.h"
#include "ui/UIMgr.h"

// On the Vivo package, opens the treasure window too when the treasure offer is allowed
// (the win and fail windows do this when they open).
void OpenTreasureIfOffered();

// Closes window T, then loads the menu.
template <class T>
void CloseAndReturnToMenu() {
    UIMgr::CloseWnd<T>();
    ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Menu);
}

// Closes window T, opens the in-level group, then loads the first level (whichever level is
// being played).
template <class T>
void CloseAndRestartFirstLevel() {
    UIMgr::CloseWnd<T>();
    UIMgr::OpenGroup<InGameGroup>();
    ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Level1);
}
