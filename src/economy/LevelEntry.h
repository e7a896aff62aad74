#pragma once
// LevelEntry: the way into a level from the menu. Starting a level costs stamina (the
// content's EconomyRules.levelStartStamina, 5 by default), spent through
// CurrencyMgr::TryConsumeResourceHasTip: with enough stamina it is spent and the level loads;
// when short, the "体力不足" dialog offers a rewarded video that adds stamina, and the level
// does not start (the player taps start again). Every button that starts a level from the
// menu (the start button, the level select) goes through TryStart. Main thread only.
namespace LevelEntry {

// Stamina one level start costs.
int StartCost();
// Spends the start's stamina: true when spent; false when short (the dialog is up).
bool TryPay();
// TryPay, then the level's scene through the loading window; false when it did not start
// (short of stamina, or scene names no level).
bool TryStart(int scene);

} // namespace LevelEntry
