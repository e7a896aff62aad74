#pragma once
// LevelEntry: what a level start costs. Starting a level costs stamina (the content's
// EconomyRules.levelStartStamina, 5 by default), spent through
// CurrencyMgr::TryConsumeResourceHasTip: with enough stamina it is spent and the level loads;
// when short, the "体力不足" dialog offers a rewarded video that adds stamina, and the level
// does not start (the player taps start again). The game flow's one level start
// (ui/windows/FlowActions StartLevel) pays here for every new start. Main thread only.
namespace LevelEntry {

// Stamina one level start costs.
int StartCost();
// Spends the start's stamina: true when spent; false when short (the dialog is up).
bool TryPay();

} // namespace LevelEntry
