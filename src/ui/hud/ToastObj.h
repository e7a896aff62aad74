#pragma once
// What a toast shows, where, and how long it rises.
#include <cstdint>
#include <string>

// The nine toast positions.
enum class ToastPos : int32_t {
    CENTER = 0,
    TOP = 1,
    TOP_LEFT = 2,
    LEFT = 3,
    BOTTOM_LEFT = 4,
    BOTTOM = 5,
    BOTTOM_RIGHT = 6,
    RIGHT = 7,
    TOP_RIGHT = 8,
};

// Background width: LENGTH_SHORT is half the toast's width, LENGTH_LONG all of it (not a time).
enum class ToastLength : int32_t { LENGTH_SHORT = 2, LENGTH_LONG = 3 };

class ToastObj {
public:
    std::string text = "";
    // Seconds of game time the toast rises before it fades (0.3 s).
    float duration = 2.0f;
    ToastPos pos = ToastPos::BOTTOM;
    ToastLength length = ToastLength::LENGTH_SHORT;
};
