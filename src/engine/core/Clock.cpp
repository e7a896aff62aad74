#include "engine/core/Clock.h"

#include <ctime>
#include <optional>

namespace engine {
namespace {
std::optional<LocalTime>& Fixed() {
    static std::optional<LocalTime> fixed;
    return fixed;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
} // namespace

int64_t Clock::UnixSeconds() {
    if (Fixed()) {
        const LocalTime& t = *Fixed();
        return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

LocalTime Clock::Local() {
    if (Fixed()) return *Fixed();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

void Clock::SetFixed(const LocalTime& t) { Fixed() = t; }
void Clock::UseSystem() { Fixed().reset(); }

LocalTime Clock::Make(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, month, day);
    const int weekday = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday (4)
    return LocalTime{year, month, day, hour, minute, second, weekday};
}

} // namespace engine
