#pragma once
// Diagnostic label: "Time: <seconds since the game started>" on the label of its own object.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class Test_GameTime : public engine::Component {
    ENGINE_TYPE(Test_GameTime, ::engine::Component)
public:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Text> timeText;
};
