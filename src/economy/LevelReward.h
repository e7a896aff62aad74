#pragma once
// LevelReward: the coins a won level pays. Placed on the death zone; the first frame the win
// window is shown, it pays `coins` once through the coin flight from its own position (the
// coins fly from the trap to the coin bar). A reloaded level pays again when won again.
#include "engine/core/Component.h"

class LevelReward : public engine::Component {
    ENGINE_TYPE(LevelReward, ::engine::Component)
public:
    void Update() override;

    // Coins paid for the win (content).
    int coins = 0;
    // Set once the coins were paid.
    bool paid = false;
};
