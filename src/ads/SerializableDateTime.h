#pragma once
// A local calendar date and time of day in six whole parts, as authored in the advertising
// parameters (protection dates) and the special-dates asset.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/TypeInfo.h"

namespace Varn::AdFrame {

struct SerializableDateTime {
    ENGINE_RECORD(SerializableDateTime)
public:
    int32_t year = 2024;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 7;
    int32_t minute = 0;
    int32_t second = 0;

    // A new one holds 2024-01-01 07:00:00.
    SerializableDateTime() = default;
    // All six parts given.
    SerializableDateTime(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s)
        : year(y), month(mo), day(d), hour(h), minute(mi), second(s) {}
    // A calendar day at 00:00:00.
    SerializableDateTime(int32_t y, int32_t mo, int32_t d)
        : year(y), month(mo), day(d), hour(0), minute(0), second(0) {}

    // The local date-time of a Unix time (all six parts copied).
    static SerializableDateTime FromUnixSeconds(std::time_t unixSeconds);

    // True when the six parts name a real moment (month 1-12, a day of that month, 00:00:00-23:59:59,
    // year 1-9999).
    bool IsValid() const;
    // Whole seconds since 1970-01-01 00:00:00 UTC of this moment read as local time; empty when
    // the parts are not a real moment.
    std::optional<std::time_t> ToUnixSeconds() const;
    // Day of the week of the calendar date, 0 = Sunday ... 6 = Saturday (pure calendar, no time zone).
    int DayOfWeek() const;
    // Same calendar day (year, month, day).
    bool SameDay(const SerializableDateTime& other) const {
        return year == other.year && month == other.month && day == other.day;
    }
    // "yyyy-MM-dd".
    std::string ToDateString() const;
    // "yyyy-MM-dd HH:mm:ss", for log lines.
    std::string ToString() const;

    bool operator==(const SerializableDateTime&) const = default;
};

} // namespace Varn::AdFrame
