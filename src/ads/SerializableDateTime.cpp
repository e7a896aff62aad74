/*
 * Converts between calendar parts and Unix time through the C library's local-time functions, and
 * finds weekdays by integer arithmetic alone. ToUnixSeconds validates first, because mktime would
 * otherwise roll an impossible date such as 30 February over into March. DayOfWeek and the text
 * forms do not validate.
 */
#include "ads/SerializableDateTime.h"

#include <cstdio>

namespace Varn::AdFrame {

namespace {

bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table, so it must be 1 to 12; IsValid tests the month before calling this.
int32_t DaysInMonth(int32_t y, int32_t m) {
    static const int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

} // namespace

SerializableDateTime SerializableDateTime::FromUnixSeconds(std::time_t unixSeconds) {
    std::tm local{};
    localtime_r(&unixSeconds, &local);
    return SerializableDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                local.tm_sec);
}

bool SerializableDateTime::IsValid() const {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::optional<std::time_t> SerializableDateTime::ToUnixSeconds() const {
    if (!IsValid()) return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1) && !(year == 1969 && month == 12 && day == 31)) return std::nullopt;
    return t;
}

int SerializableDateTime::DayOfWeek() const {
    // Days from 1970-01-01 (a Thursday) by the civil-calendar formula, valid for any year.
    const int32_t y = month <= 2 ? year - 1 : year;
    // An era is a 400-year block of 146097 days; subtracting 399 makes the division round down for
    // negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months count from March as 0 to February as 11, which puts the leap day at the end of the
    // counted year.
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468;
    // Adding 7 lifts a negative remainder, and 4 stands for Thursday: 1969-12-31 gives -1 day, so
    // (-1 + 7 + 4) % 7 = 3, a Wednesday.
    const int64_t dow = (days % 7 + 7 + 4) % 7;
    return static_cast<int>(dow);
}

std::string SerializableDateTime::ToDateString() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::string SerializableDateTime::ToString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buffer;
}

} // namespace Varn::AdFrame
