#pragma once
// Keyboard keys by what is printed on them, independent of the window library. Whoever owns
// the window maps its key codes to these; scenarios name them ("Space", "E", "Escape").
#include <optional>
#include <string_view>

namespace engine {

enum class Key {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Enter,
    Escape,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// Name of a key as scenarios and action bindings write it ("Space", "A", "Num1", "F5").
std::string_view KeyName(Key key);
// The key of a name (case-insensitive), or nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);

} // namespace engine
