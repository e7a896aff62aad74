/*
 * Answers from its arguments alone and reads no clock.
 */
#include "ads/AdTimeRules.h"

namespace Varn::AdFrame::AdTimeRules {

bool IsWorkingDay(const SerializableDateTime& now) {
    const int dow = now.DayOfWeek();
    return dow >= 1 && dow <= 5;
}

// Expects start and end within one day: with 22:00 to 06:00, hour 23 fails the end tests and hour
// 5 the start test.
bool IsWorkingHour(const SerializableDateTime& now, const time_h_m& start, const time_h_m& end) {
    if (now.hour < start.hour) return false;
    if (now.hour < end.hour) return true;
    if (now.hour == end.hour) return now.minute <= end.minute;
    return false;
}

bool IsBefore(std::time_t nowUnixSeconds, std::time_t limitUnixSeconds) { return limitUnixSeconds > nowUnixSeconds; }

} // namespace Varn::AdFrame::AdTimeRules
