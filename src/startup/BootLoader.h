#pragma once
// Leaves the start scene for the menu after a short delay, through the scenario manager.
// It stands in for the start-up chain of the start scene until that chain exists.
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
