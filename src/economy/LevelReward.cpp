/*
 * Pays a won level once per component. OnEnable makes the object the current one and installs a
 * hook that looks it up at call time; Pay then reads the won levels, picks the amount, records the
 * win and sends the coins off.
 */
#include "economy/LevelReward.h"

#include "economy/CurrencyMgr.h"
#include "economy/EconomyRules.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/storage/Settings.h"
#include "foundation/LevelHooks.h"

ENGINE_REFLECT(LevelReward) {
    Field("coins", &LevelReward::coins);
    Field("paid", &LevelReward::paid);
    Field("firstWin", &LevelReward::firstWin);
}

namespace {
// Thirty levels fit the bits 0 to 29 of a signed int.
bool ValidLevel(int level) { return level >= 1 && level <= 30; }
// The reward of the level being played (the last one enabled).
engine::Ref<LevelReward> current;
} // namespace

void LevelReward::OnEnable() {
    current = this;
    LevelHooks::SetRewardHook([](int level) {
        LevelReward* reward = current.Get();
        return reward ? reward->Pay(level) : 0;
    });
}

void LevelReward::OnDisable() {
    // Another reward may already have taken over; only the current one clears the reference.
    if (current.Get() == this) current.Reset();
}

bool LevelReward::WonBefore(int level) {
    if (!ValidLevel(level)) return false;
    return (engine::Settings::GetInt(LEVELS_WON_KEY, 0) >> (level - 1)) & 1;
}

int LevelReward::Pay(int level) {
    if (paid || !ValidLevel(level)) return 0;
    paid = true;
    // Read before the level's bit is set below, or every win would count as a replay.
    firstWin = !WonBefore(level);
    coins = EconomyRules::Get().WinCoins(level, firstWin);
    // Level 3 sets bit 2 (value 4); levels 1 and 3 together are stored as 5.
    if (firstWin)
        engine::Settings::SetInt(LEVELS_WON_KEY, engine::Settings::GetInt(LEVELS_WON_KEY, 0) | (1 << (level - 1)));
    engine::Log::Info("LevelReward: level won, " + std::to_string(coins) + " coins" +
                      (firstWin ? " (first win)" : " (replay)"));
    if (coins > 0) CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, coins, GetTransform()->Position(), nullptr);
    return coins;
}
