#pragma once
// Wall-clock time (calendar date and time of day), injectable for tests and scenarios.
#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4; // 0 Sunday .. 6 Saturday
};

class Clock {
public:
    // Seconds since 1970-01-01 UTC.
    static int64_t UnixSeconds();
    // Local calendar time (the machine's time zone, or the injected value).
    static LocalTime Local();
    // Injects a fixed local time (tests); the unix time then follows it as if UTC.
    static void SetFixed(const LocalTime& t);
    // Back to the real clock.
    static void UseSystem();
    // Builds a LocalTime (weekday computed) from a date and time of day.
    static LocalTime Make(int year, int month, int day, int hour, int minute, int second);
};

} // namespace engine
