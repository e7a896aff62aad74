#include "economy/LevelEntry.h"

#include "economy/CurrencyMgr.h"
#include "economy/EconomyRules.h"
#include "engine/core/Log.h"
#include "foundation/ScenarioEnum.h"
#include "foundation/ScenarioMgr.h"

#include <algorithm>
#include <string>

namespace LevelEntry {

int StartCost() { return std::max(0, static_cast<int>(EconomyRules::Get().levelStartStamina)); }

bool TryPay() { return CurrencyMgr::TryConsumeResourceHasTip(CurrencyType::Power, StartCost(), true); }

bool TryStart(int scene) {
    ScenarioMgr* scenarios = ScenarioMgr::Instance();
    if (!scenarios || scene < static_cast<int>(ScenarioEnum::Level1) || !IsScenario(scene)) {
        engine::Log::Warning("LevelEntry: scene " + std::to_string(scene) + " is not a level");
        return false;
    }
    if (!TryPay()) {
        engine::Log::Info("LevelEntry: " + std::to_string(StartCost()) + " stamina needed, " +
                          std::to_string(CurrencyMgr::GetCurrency(CurrencyType::Power)) + " held");
        return false;
    }
    engine::Log::Info("LevelEntry: spent " + std::to_string(StartCost()) + " stamina for scene " +
                      std::to_string(scene));
    scenarios->SwitchTo(scene);
    return true;
}

} // namespace LevelEntry
