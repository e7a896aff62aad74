/*
 * Loads the economy numbers once, on first use, and works out from them what a won level pays. Get
 * keeps one shared object for the process, so a failed load is remembered too: the built-in values
 * then stay until restart.
 */
#include "economy/EconomyRules.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

#include <algorithm>
#include <memory>

ENGINE_REFLECT(EconomyRules) {
    Field("levelStartStamina", &EconomyRules::levelStartStamina);
    Field("staminaVideoAmount", &EconomyRules::staminaVideoAmount);
    Field("staminaRefillDiamonds", &EconomyRules::staminaRefillDiamonds);
    Field("firstWinCoins", &EconomyRules::firstWinCoins);
    Field("replayCoins", &EconomyRules::replayCoins);
}

int EconomyRules::WinCoins(int level, bool firstWin) const {
    const std::vector<int32_t>& list = firstWin ? firstWinCoins : replayCoins;
    // Level is tested before the cast: level 0 would become a huge unsigned index and be paid the
    // last value.
    if (level < 1 || list.empty()) return 0;
    // With the default eight entries, level 12 gives min(11, 7) = 7, so a first win pays 600.
    const size_t i = std::min(static_cast<size_t>(level - 1), list.size() - 1);
    return std::max(0, static_cast<int>(list[i]));
}

const EconomyRules& EconomyRules::Get() {
    static std::shared_ptr<EconomyRules> rules = [] {
        auto loaded = engine::Resources::Load<EconomyRules>(RESOURCE_PATH);
        if (!loaded) {
            engine::Log::Warning(std::string("EconomyRules: no '") + RESOURCE_PATH + "' in content; built-in values");
            loaded = std::make_shared<EconomyRules>();
        }
        return loaded;
    }();
    return *rules;
}
