#pragma once
// Leaves the start scene for the menu after a short delay, through the scenario manager.
// It stands in for the start screen until that exists; on the Huawei channel it leaves the
// menu to the platform start-up chain, which loads it after the login.
#include "engine/core/Component.h"

class BootLoader : public engine::Component {
    ENGINE_TYPE(BootLoader, ::engine::Component)
public:
    void Start() override;
    void Go();

private:
    float delay = 0.5f; // seconds of game time
    int target = 1;     // build index (the menu)
};
