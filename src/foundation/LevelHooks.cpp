/*
 * Keeps one replaceable callback for level completion and one for the reward; setting a hook again
 * overwrites the earlier one, and an empty function switches it off.
 */
#include "foundation/LevelHooks.h"

#include <utility>

namespace LevelHooks {
namespace {
// Built on first call, so a hook can be set even during static initialisation.
std::function<void(int)>& CompleteHook() {
    static std::function<void(int)> hook;
    return hook;
}
std::function<int(int)>& RewardHook() {
    static std::function<int(int)> hook;
    return hook;
}
} // namespace

void SetLevelCompleteHook(std::function<void(int level)> hook) { CompleteHook() = std::move(hook); }
void SetRewardHook(std::function<int(int level)> hook) { RewardHook() = std::move(hook); }

void LevelComplete(int level) {
    if (const auto& hook = CompleteHook()) hook(level);
}

int PayReward(int level) {
    const auto& hook = RewardHook();
    return hook ? hook(level) : 0;
}

} // namespace LevelHooks
