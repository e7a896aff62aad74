/*
 * Checks the date arithmetic behind the advertising rules, with no world or facade involved: the
 * weekday and hour window, the strict comparison with a limit, and the conversion between local
 * calendar parts and Unix seconds. Conversions depend on the machine's time zone, so they are
 * compared with localtime_r or sent there and back, not with fixed second counts.
 */
#include "ads/AdTimeRules.h"

#include <gtest/gtest.h>

using namespace Varn::AdFrame;

namespace {

struct WorkingCase {
    SerializableDateTime now;
    time_h_m start;
    time_h_m end;
    bool workingTime; // working day and working hour
    const char* why;
};

// 2025-01-01 was a Wednesday; 2025-01-04 a Saturday, 2025-01-05 a Sunday.
const WorkingCase kWorking[] = {
    {{2025, 1, 1, 19, 0, 59}, {7, 0}, {19, 0}, true, "Wednesday 19:00:59 is still inside"},
    {{2025, 1, 1, 19, 1, 0}, {7, 0}, {19, 0}, false, "Wednesday 19:01 is outside"},
    {{2025, 1, 1, 6, 59, 0}, {7, 0}, {19, 0}, false, "before the start hour"},
    {{2025, 1, 1, 7, 0, 0}, {7, 0}, {19, 0}, true, "the start hour's full hour"},
    {{2025, 1, 1, 7, 5, 0}, {7, 30}, {19, 0}, true, "the start minute is ignored"},
    {{2025, 1, 1, 23, 0, 0}, {7, 0}, {19, 0}, false, "after the end hour"},
    {{2025, 1, 4, 12, 0, 0}, {7, 0}, {19, 0}, false, "Saturday"},
    {{2025, 1, 5, 12, 0, 0}, {7, 0}, {19, 0}, false, "Sunday"},
    {{2025, 1, 3, 12, 0, 0}, {7, 0}, {19, 0}, true, "Friday"},
    {{2025, 1, 6, 12, 0, 0}, {7, 0}, {19, 0}, true, "Monday"},
    {{2024, 2, 29, 8, 0, 0}, {7, 0}, {19, 0}, true, "a leap day (Thursday)"},
};

} // namespace

// The window is uneven. At the start only the hour counts, so 7:05 passes a 7:30 start, while the
// end minute counts through its last second, so 19:00:59 passes an end of 19:00 and 19:01:00 does
// not.
TEST(AdTimeRules, WorkingTimeIsWeekdaysFromStartHourToEndMinute) {
    for (const auto& c : kWorking) {
        const bool got = AdTimeRules::IsWorkingDay(c.now) && AdTimeRules::IsWorkingHour(c.now, c.start, c.end);
        EXPECT_EQ(got, c.workingTime) << c.now.ToString() << " — " << c.why;
    }
}

TEST(AdTimeRules, DayOfWeekMatchesTheSystemCalendar) {
    // Each step is a day plus 3607 s, so the time of day drifts round the clock about every 24
    // steps and also lands near midnight.
    for (std::time_t t = 0; t < 400LL * 86400; t += 86400 + 3607) {
        const auto local = SerializableDateTime::FromUnixSeconds(t);
        std::tm tm{};
        localtime_r(&t, &tm);
        // tm_wday counts from Sunday as 0, so DayOfWeek must do the same.
        ASSERT_EQ(local.DayOfWeek(), tm.tm_wday) << local.ToString();
    }
}

TEST(AdTimeRules, ProtectionHoldsUntilTheLimitSecond) {
    const SerializableDateTime limit{2025, 6, 1, 12, 0, 0};
    const std::time_t limitSeconds = *limit.ToUnixSeconds();
    EXPECT_TRUE(AdTimeRules::IsBefore(limitSeconds - 1, limitSeconds)) << "one second before";
    EXPECT_FALSE(AdTimeRules::IsBefore(limitSeconds, limitSeconds)) << "at the limit";
    EXPECT_FALSE(AdTimeRules::IsBefore(limitSeconds + 1, limitSeconds));
}

TEST(SerializableDateTime, LocalRoundTripAndInvalidParts) {
    const SerializableDateTime moment{2025, 3, 9, 23, 59, 58};
    const auto seconds = moment.ToUnixSeconds();
    ASSERT_TRUE(seconds.has_value());
    EXPECT_EQ(SerializableDateTime::FromUnixSeconds(*seconds), moment);
    // These must give no value instead of rolling over, as mktime would turn 29 February 2025 into
    // 1 March.
    for (const SerializableDateTime bad : {SerializableDateTime{2025, 13, 1}, SerializableDateTime{2025, 2, 29},
                                           SerializableDateTime{2025, 1, 1, 24, 0, 0}, SerializableDateTime{0, 1, 1}}) {
        EXPECT_FALSE(bad.ToUnixSeconds().has_value()) << bad.ToString();
    }
    EXPECT_EQ(SerializableDateTime(2025, 3, 9).ToDateString(), "2025-03-09");
}
