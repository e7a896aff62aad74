#pragma once
// The time questions of the restriction rules as pure functions of "now", so they can be
// asked against any clock.
#include "ads/LimitStrategy.h"
#include "ads/SerializableDateTime.h"

#include <ctime>

namespace Varn::AdFrame::AdTimeRules {

// Monday to Friday.
bool IsWorkingDay(const SerializableDateTime& now);

// Within working hours: from the start hour's full hour (its minute is not looked at) to the
// end hour and minute inclusive, so 07:00 to 19:00 covers 07:00:00 to 19:00:59.
bool IsWorkingHour(const SerializableDateTime& now, const time_h_m& start, const time_h_m& end);

// The protection moment, in whole Unix seconds, is strictly later than now.
bool IsBefore(std::time_t nowUnixSeconds, std::time_t limitUnixSeconds);

} // namespace Varn::AdFrame::AdTimeRules
