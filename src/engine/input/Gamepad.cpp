/*
 * Translates gamepad buttons to and from their binding names and edits the held-button bits of a
 * pad state.
 */
#include "engine/input/Gamepad.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// Indexed by the enum value, so the order must match GamepadButton exactly.
constexpr std::array<std::string_view, static_cast<size_t>(GamepadButton::Count)> kNames = {
    "South",      "East",  "West",   "North",  "LeftShoulder", "RightShoulder", "LeftStick",
    "RightStick", "Start", "Select", "DPadUp", "DPadDown",     "DPadLeft",      "DPadRight",
};

} // namespace

std::string_view GamepadButtonName(GamepadButton button) {
    const auto i = static_cast<size_t>(button);
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

// Lengths are compared first, so a prefix such as DPad matches nothing, and neither does an empty
// name.
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        const std::string_view n = kNames[i];
        if (n.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < n.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(n[k])) == std::tolower(static_cast<unsigned char>(name[k]));
        if (same) return static_cast<GamepadButton>(i);
    }
    return std::nullopt;
}

void GamepadState::SetHeld(GamepadButton button, bool held) {
    // DPadUp has value 10, so its bit is 1 << 10 = 1024.
    const uint32_t bit = 1u << static_cast<unsigned>(button);
    buttons = held ? (buttons | bit) : (buttons & ~bit);
}

} // namespace engine
