#pragma once
// Hides its object on its first frame when one of the chosen restrictions applies then
// (location, working time, protection date, treasure protection date). Checked once.
#include "engine/core/Component.h"

class LimitObject : public engine::Component {
    ENGINE_TYPE(LimitObject, ::engine::Component)
public:
    bool useLocationLimit = false;
    bool useWorkingTimeLimit = false;
    bool useTimeLimit = false;
    bool useTreasureLimit = false;
    void Start() override;
};
