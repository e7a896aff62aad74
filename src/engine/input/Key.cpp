/*
 * Converts between Key values and their text names through one table indexed by the enum's value,
 * so both directions stay consistent.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// Entries must follow the order of the Key enum. A key added there without a name here still
// compiles and gets an empty name.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "A",         "B",          "C",        "D",         "E",         "F",        "G",     "H",    "I",
    "J",         "K",          "L",        "M",         "N",         "O",        "P",     "Q",    "R",
    "S",         "T",          "U",        "V",         "W",         "X",        "Y",     "Z",    "Num0",
    "Num1",      "Num2",       "Num3",     "Num4",      "Num5",      "Num6",     "Num7",  "Num8", "Num9",
    "Space",     "Enter",      "Escape",   "Tab",       "Backspace", "Left",     "Right", "Up",   "Down",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt",   "RightAlt", "F1",    "F2",   "F3",
    "F4",        "F5",         "F6",       "F7",        "F8",        "F9",       "F10",   "F11",  "F12",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    // Key::Count and out-of-range values, negative ones included after the cast, give "?".
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (SameIgnoringCase(kNames[i], name)) return static_cast<Key>(i);
    return std::nullopt;
}

} // namespace engine
