#pragma once
// Gamepad buttons and the state record of one pad, independent of the window library.
#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Buttons by position (south is the bottom face button).
enum class GamepadButton {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    Start,
    Select,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// Name of a button as action bindings write it ("South", "Start", "DPadUp").
std::string_view GamepadButtonName(GamepadButton button);
// The button of a name (case-insensitive), or nothing.
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);

// Everything one gamepad reports at a moment. The zero record is "sticks centred, nothing pressed".
struct GamepadState {
    glm::vec2 leftStick{0.0f};  // -1..1 per axis, y up
    glm::vec2 rightStick{0.0f}; // -1..1 per axis, y up
    float leftTrigger = 0.0f;   // 0..1
    float rightTrigger = 0.0f;  // 0..1
    uint32_t buttons = 0;       // bit i set: GamepadButton i held

    // True when button is held in this state.
    bool Held(GamepadButton button) const { return (buttons >> static_cast<unsigned>(button)) & 1u; }
    // Sets or clears one button bit.
    void SetHeld(GamepadButton button, bool held);
};

} // namespace engine
