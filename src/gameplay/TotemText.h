#pragma once
// TotemText: the progress label, "activated / total" ("0 / 7" at the start, "7 / 7" at the end).
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class TotemText : public engine::Component {
    ENGINE_TYPE(TotemText, ::engine::Component)
public:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Text> text;
};
