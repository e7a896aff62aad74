#pragma once
// Working hours of the working-time restriction: an hour-and-minute start and end.
#include <cstdint>

#include "engine/core/TypeInfo.h"

namespace Varn::AdFrame {

// An hour and a minute of the day; empty is 00:00.
struct time_h_m {
    ENGINE_RECORD(time_h_m)
public:
    int32_t hour = 0;
    int32_t minute = 0;

    time_h_m() = default;
    time_h_m(int32_t h, int32_t m) : hour(h), minute(m) {}
    bool operator==(const time_h_m&) const = default;
};

// Working hours; a new one runs from 07:00 to 19:00.
struct LimitStrategy {
    ENGINE_RECORD(LimitStrategy)
public:
    time_h_m start{7, 0};
    time_h_m end{19, 0};
    bool operator==(const LimitStrategy&) const = default;
};

} // namespace Varn::AdFrame
