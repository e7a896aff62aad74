#pragma once
// InputHint: a hint label that names the keys for a desktop player and the gestures for a
// touch player; it follows the player's input as it changes (a touch seen later switches it).
#include "engine/core/Component.h"

#include <string>

class InputHint : public engine::Component {
    ENGINE_TYPE(InputHint, ::engine::Component)
public:
    void OnEnable() override;
    void Update() override;

    std::string touchText;   // shown on a phone (or with "input.touch")
    std::string desktopText; // shown to a mouse-and-keys player

private:
    void Apply();
    int shown = -1; // 0 touch, 1 desktop
};
