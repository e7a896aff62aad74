// libFuzzer harness for the outside texts the clock and the stamina panel read: "clock.now"
// (a local date-time), the scenario's clock shifts and the stored refill time (whole
// integers). Any bytes must parse without a crash; a parsed date-time must come back
// unchanged from the injected clock, and a parsed integer must print back as its digits.
#include "engine/core/Clock.h"
#include "engine/core/Parse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto t = engine::Clock::Parse(text)) {
        engine::Clock::SetFixed(*t);
        const engine::LocalTime back = engine::Clock::Local();
        engine::Clock::UseSystem();
        if (back.year != t->year || back.month != t->month || back.day != t->day || back.hour != t->hour ||
            back.minute != t->minute || back.second != t->second || back.weekday != t->weekday)
            std::abort();
        if (back.weekday < 0 || back.weekday > 6) std::abort();
    }
    if (const auto v = engine::ParseInt64(text)) {
        std::string digits = text;
        if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
        // Leading zeros are the only other way to write the same number.
        const bool negative = !digits.empty() && digits.front() == '-';
        std::string body = negative ? digits.substr(1) : digits;
        body.erase(0, std::min(body.find_first_not_of('0'), body.size() - 1));
        if ((negative && body != "0" ? "-" + body : body) != std::to_string(*v)) std::abort();
    }
    return 0;
}
