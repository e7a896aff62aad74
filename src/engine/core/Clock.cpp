/*
 * Answers what time it is from the system clock or from an injected date, with one shared shift in
 * seconds added to either. An injected date is kept as seconds counted as if it were UTC, and is
 * turned back into a calendar date on each read. SetFixed, StartAt and UseSystem choose the source
 * and clear the shift. ApplySetting parses the configured text first and touches the clock only
 * when that succeeds.
 */
#include "engine/core/Clock.h"

#include "engine/core/Config.h"
#include "engine/core/Time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

// Settings read here.
ENGINE_CONFIG_STRING("clock.now");

namespace engine {
namespace {

struct Injected {
    int64_t base = 0;    // local seconds as if UTC
    bool runs = false;   // runs on with unscaled time from `anchor`
    double anchor = 0.0; // Time::UnscaledTime() when it was started
};

struct State {
    std::optional<Injected> injected;
    int64_t shift = 0;
};
State& S() {
    static State s;
    return s;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
    // The year is taken to start in March, so the leap day falls at its end and one formula fits
    // the month lengths. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 584388 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

LocalTime FromSeconds(int64_t secs) {
    // Rounds down before 1970 too, so that rest stays within 0..86399: -1 gives day -1 and rest
    // 86399, which is 23:59:59.
    int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    const int64_t rest = secs - days * 86400;
    // civil_from_days
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0: doy 306 gives mp 10, which is January, and d 1; January and
    // February then need one year more.
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
    return Clock::Make(y, m, d, static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60),
                       static_cast<int>(rest % 60));
}

int64_t InjectedSeconds(const Injected& i) {
    int64_t secs = i.base + S().shift;
    // A new world restarts unscaled time at 0: never let that run the clock backwards.
    if (i.runs) secs += static_cast<int64_t>(std::floor(std::max(0.0, Time::UnscaledTime() - i.anchor)));
    return secs;
}

} // namespace

int64_t Clock::UnixSeconds() {
    if (S().injected) return InjectedSeconds(*S().injected);
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() +
           S().shift;
}

LocalTime Clock::Local() {
    if (S().injected) return FromSeconds(InjectedSeconds(*S().injected));
    std::time_t now = std::time(nullptr) + static_cast<std::time_t>(S().shift);
    std::tm tm{};
    localtime_r(&now, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

int64_t Clock::LocalToUnix(const LocalTime& t) {
    if (S().injected) return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A negative value makes mktime work out for itself whether summer time applies on that date.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

void Clock::SetFixed(const LocalTime& t) {
    S().injected =
        Injected{DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second, false, 0.0};
    S().shift = 0;
}

void Clock::StartAt(const LocalTime& t) {
    // SetFixed comes first: it fills injected, which the next lines dereference, and clears the
    // shift.
    SetFixed(t);
    S().injected->runs = true;
    S().injected->anchor = Time::UnscaledTime();
}

void Clock::Shift(int64_t seconds) { S().shift += seconds; }

void Clock::UseSystem() {
    S().injected.reset();
    S().shift = 0;
}

std::optional<LocalTime> Clock::Parse(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int used = 0;
    // %n is not counted in the result: 6 means no seconds, 7 means seconds were read. used is set
    // after the minutes and again after the seconds, so "2024-05-01 10:30" leaves 16, its full
    // length, while trailing text makes the sizes differ.
    const int n =
        std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n:%2d%n", &y, &mo, &d, &sep, &h, &mi, &used, &s, &used);
    if (n < 6 || (sep != ' ' && sep != 'T') || static_cast<size_t>(used) != text.size()) return std::nullopt;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes kDays; %2d also accepts a sign, hence the tests below
    // zero.
    if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return std::nullopt;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (mo == 2 && d == 29 && !leap) return std::nullopt;
    return Make(y, mo, d, h, mi, s);
}

Result<void> Clock::ApplySetting() {
    const std::string text = Config::GetString("clock.now", "");
    if (text.empty()) return {};
    const std::optional<LocalTime> t = Parse(text);
    if (!t) return Failure("clock.now expects a local date-time \"YYYY-MM-DD HH:MM:SS\", got '" + text + "'");
    StartAt(*t);
    return {};
}

LocalTime Clock::Make(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, month, day);
    // days % 7 can be as low as -6, so adding 11 keeps the sum positive: day -1 gives 10 % 7 = 3,
    // Wednesday.
    const int weekday = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday (4)
    return LocalTime{year, month, day, hour, minute, second, weekday};
}

} // namespace engine
