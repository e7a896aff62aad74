#pragma once
// What holds the level paused. Every modal thing shown over a level (the pause window, a
// dialog with buttons, the treasure window, a stand-in advertisement screen) holds the pause
// under its own name while it is up; the game's time scale is 0 while anything holds it and
// goes back to 1 when the last holder lets go. A holder counts once however often it holds,
// so closing the pause window over a dialog keeps the level paused for the dialog.
// Dialogs hold it only inside a level (HUDWnd); the menu runs under its dialogs.
// A scene switch drops every hold (the scenario manager puts the time scale back to 1 when a
// switch begins). Class-level state; main thread only.
#include <cstddef>
#include <string>

namespace LevelPause {

// Takes the pause for holder (a repeated hold of the same holder changes nothing).
void Hold(const std::string& holder);
// Lets go of holder's pause (nothing when it does not hold); the level runs again when no
// holder is left.
void Release(const std::string& holder);
// Whether holder holds the pause now.
bool IsHeld(const std::string& holder);
// How many holders hold the pause now.
size_t Count();
// Drops every hold and lets the level run (called when a scene switch begins).
void ReleaseAll();

// The name under which a stand-in advertisement screen holds the pause.
inline constexpr const char* AD_SCREEN_HOLDER = "AdScreen";
// Holds the pause while a full-screen stand-in advertisement (rewarded video, interstitial,
// splash) is up under the substitute host's "HostScreens" object, and lets go once none is.
// Called every frame by the in-level window, so every advertisement the game asks for
// pauses the level, whoever asked.
void FollowAdScreens();

} // namespace LevelPause
