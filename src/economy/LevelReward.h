#pragma once
// LevelReward: the coins a won level pays. Placed on the death zone; while enabled it is what
// pays the level's win (LevelProgress calls it inside the win's grouped write, when the win
// window opens). The amount comes from the content's EconomyRules: more for later levels, and
// more for the first win of a level than for a replay. The coins are added to the stored
// balance in that same commit; the coin flight from the death zone to the coin bar then only
// shows them landing. Levels won before are kept under "LevelsWon" (bit n-1 for level n).
#include "engine/core/Component.h"

class LevelReward : public engine::Component {
    ENGINE_TYPE(LevelReward, ::engine::Component)
public:
    static constexpr const char* LEVELS_WON_KEY = "LevelsWon";

    void OnEnable() override;
    void OnDisable() override;
    // Pays the win of level (1-based): records the level as won and adds its coins through
    // the coin flight from this object. The coins paid.
    int Pay(int level);

    // True when level (1-based) was won before.
    static bool WonBefore(int level);

    // Coins paid by the last win here (dumps and scripts); 0 before a win.
    int coins = 0;
    // Set once the coins were paid.
    bool paid = false;
    // Whether that win was the level's first.
    bool firstWin = false;
};
