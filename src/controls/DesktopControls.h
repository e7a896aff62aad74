#pragma once
// DesktopControls: the keyboard and mouse of a desktop player, on the control window. Keys go
// through the same rules as the on-screen controls they stand for: WASD or the arrow keys are
// the movement stick, mouse motion while the pointer is locked is the look pad (same scale as
// a finger), Space holds the jump button, E presses the interact button, Q clicks the scream
// button (so its cool-down holds for the key too). Nothing acts while the level is paused or a
// window covers the screen.
//
// It also decides the pointer: a desktop player (a mouse seen, no touch) has it locked and
// hidden while playing, free and visible whenever a window is up. The on-screen stick, look
// pad and buttons show only for touch (a touch seen, "input.touch", or no mouse at all); when
// hidden they keep running (the scream cool-down counts down) but take no taps.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

#include <vector>

class DesktopControls : public engine::Component {
    ENGINE_TYPE(DesktopControls, ::engine::Component)
public:
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // True when the player plays with mouse and keys (a mouse seen, no touch, no "input.touch").
    static bool DesktopPlayer();
    // True while the level takes input: running (time scale above 0) and no window covering it.
    static bool LevelTakesInput();

    float lookScale = 0.1f; // look delta per pixel of mouse motion (the look pad's scale)

private:
    void ShowTouchControls(bool show);

    std::vector<engine::Ref<engine::Component>> touchControls; // alpha groups of the touch parts
    glm::vec2 lastMove{0.0f};
    bool touchShown = true;
    bool started = false;
};
