#pragma once
// The two hooks of a won level, where the subsystems that take part in a win plug in without
// knowing the window that records it: the level's reward pays through the reward hook, and the
// behaviour reporter counts the completion through the completion hook. The win
// (ui/windows/LevelProgress) calls both inside its grouped write, so what they store lands in
// the same commit as the next level. Main thread only.
#include <functional>

namespace LevelHooks {

// The one call site of the behaviour reporter's level completion. The reporter plugs its
// LevelComplete(level) in here; until one is set, completion is only logged.
void SetLevelCompleteHook(std::function<void(int level)> hook);
// What pays a won level (the level's LevelReward sets it while it is enabled); called with the
// level number, it gives the coins paid.
void SetRewardHook(std::function<int(int level)> hook);

// Runs the completion hook, if one is set.
void LevelComplete(int level);
// Runs the reward hook: the coins paid, 0 when none is set.
int PayReward(int level);

} // namespace LevelHooks
