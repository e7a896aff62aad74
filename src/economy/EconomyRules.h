#pragma once
// The numbers of the economy that content sets (content/Resources/Economy/EconomyRules.json):
// what a won level pays, what starting a level costs, what the stamina video adds and what a
// full stamina refill costs in diamonds. A missing or unreadable file gives the values below.
#include "engine/core/Asset.h"
#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <vector>

class EconomyRules : public engine::Asset {
    ENGINE_TYPE(EconomyRules, ::engine::Asset)
public:
    static constexpr const char* RESOURCE_PATH = "Economy/EconomyRules";

    // Stamina spent when a level starts.
    int32_t levelStartStamina = 5;
    // Stamina the shortage dialog's video adds.
    int32_t staminaVideoAmount = 5;
    // Diamonds a full stamina refill costs on the menu's stamina panel.
    int32_t staminaRefillDiamonds = 30;
    // Coins a win pays, by level (index 0 is level 1): the first win of a level, and a replay.
    // A level past the end of a list gets the list's last value.
    std::vector<int32_t> firstWinCoins{200, 250, 300, 350, 400, 450, 500, 600};
    std::vector<int32_t> replayCoins{50, 60, 70, 80, 90, 100, 110, 120};

    // The coins of a win of level (1-based); 0 for a level below 1.
    int WinCoins(int level, bool firstWin) const;

    // The rules of the content (loaded once), or the defaults above.
    static const EconomyRules& Get();
};
