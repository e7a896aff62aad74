#pragma once
// Wall-clock time (calendar date and time of day), injectable for tests and scenarios.
//
// Three sources: the system clock (default); a fixed time that stands still (SetFixed,
// tests); or a time that starts at a given local date-time and runs on with the game's
// unscaled time (StartAt, the setting "clock.now"). Shift moves any of them by whole
// seconds, either way, as a player changing the device clock would. An injected clock has
// no time zone: its local time is its UTC time. Main thread.
#include "engine/core/Result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct LocalTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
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
    // A local date-time as UTC Unix seconds (the machine's zone; an injected clock's local
    // time is UTC).
    static int64_t LocalToUnix(const LocalTime& t);
    // Injects a fixed local time (tests); the unix time then follows it as if UTC.
    static void SetFixed(const LocalTime& t);
    // Injects a local time that runs on with the game's unscaled time from now on.
    static void StartAt(const LocalTime& t);
    // Moves the clock by seconds (negative: back); kept until the next SetFixed, StartAt or
    // UseSystem.
    static void Shift(int64_t seconds);
    // Back to the real clock.
    static void UseSystem();
    // Reads the setting "clock.now" and starts the clock there when it is set; an error when
    // its value is not a date-time.
    static Result<void> ApplySetting();
    // "YYYY-MM-DD HH:MM[:SS]" (or with a 'T' between date and time); nullopt when malformed.
    static std::optional<LocalTime> Parse(const std::string& text);
    // Builds a LocalTime (weekday computed) from a date and time of day.
    static LocalTime Make(int year, int month, int day, int hour, int minute, int second);
};

} // namespace engine
