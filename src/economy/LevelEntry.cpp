/*
 * Charges stamina for a level start; a negative cost becomes 0, because CurrencyMgr refuses
 * negative spends and would block every start.
 */
#include "economy/LevelEntry.h"

#include "economy/CurrencyMgr.h"
#include "economy/EconomyRules.h"

#include <algorithm>
#include <string>

namespace LevelEntry {

int StartCost() { return std::max(0, static_cast<int>(EconomyRules::Get().levelStartStamina)); }

bool TryPay() { return CurrencyMgr::TryConsumeResourceHasTip(CurrencyType::Power, StartCost(), true); }

} // namespace LevelEntry
