// The injectable wall clock: parsing "clock.now", a started clock running with the game's
// unscaled time, and shifts either way on every source.
#include "engine/core/Clock.h"
#include "engine/core/Config.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The tests swap the process-wide clock and write settings, so TearDown restores the system clock
// and empties Config. Otherwise a fixed time or a leftover "clock.now" would reach the next test.
class WallClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Clock::UseSystem();
        engine::Config::Clear();
    }
};

} // namespace

TEST_F(WallClockTest, ParsesLocalDateTimesAndRefusesMalformedOnes) {
    // Rows with ok false leave out the date fields, which are then zero; the loop skips them
    // before any field is compared.
    struct Case {
        const char* text;
        bool ok;
        int y, mo, d, h, mi, s;
    } cases[] = {
        {"2026-12-24 12:00:00", true, 2026, 12, 24, 12, 0, 0},
        {"2026-12-24T08:30:15", true, 2026, 12, 24, 8, 30, 15},
        {"2024-02-29 23:59", true, 2024, 2, 29, 23, 59, 0}, // seconds optional, leap day
        {"2025-02-29 00:00:00", false},                     // no such day
        {"2026-13-01 00:00:00", false},
        {"2026-12-24 24:00:00", false},
        {"2026-12-24", false}, // a time is needed
        {"2026-12-24 12:00:00 extra", false},
        {"tomorrow", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<engine::LocalTime> t = engine::Clock::Parse(c.text);
        // A mismatch ends the test here, so past the continue t is sure to hold a value.
        ASSERT_EQ(t.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(t->year, c.y);
        EXPECT_EQ(t->month, c.mo);
        EXPECT_EQ(t->day, c.d);
        EXPECT_EQ(t->hour, c.h);
        EXPECT_EQ(t->minute, c.mi);
        EXPECT_EQ(t->second, c.s);
    }
}

TEST_F(WallClockTest, StartedClockRunsWithUnscaledGameTimeAndShiftsEitherWay) {
    engine::World world;
    engine::Config::Set("clock.now", "2026-12-31 23:59:30");
    auto applied = engine::Clock::ApplySetting();
    ASSERT_TRUE(applied.Ok()) << applied.Error();
    const int64_t start = engine::Clock::UnixSeconds();
    // 1798761570 is 20819 days of 86400 s less 30 s, half a minute before 2027 counted in UTC, so
    // it fits only where local time has no offset from UTC.
    EXPECT_EQ(start, 1798761570);

    // Paused game time still moves the clock: it is the device's, not the level's.
    engine::Time::SetTimeScale(0.0f);
    world.RunFrame(10.0f);
    EXPECT_EQ(engine::Clock::UnixSeconds(), start + 10);
    world.RunFrame(25.0f);
    // 10 s and 25 s after 23:59:30 make 00:00:05, so year, month and day all have to roll over
    // together.
    const engine::LocalTime newYear = engine::Clock::Local();
    EXPECT_EQ(newYear.year, 2027);
    EXPECT_EQ(newYear.month, 1);
    EXPECT_EQ(newYear.day, 1);
    EXPECT_EQ(newYear.second, 5);
    EXPECT_EQ(newYear.weekday, 5) << "1 January 2027 is a Friday";

    engine::Clock::Shift(-3600);
    // Shifts add up: 35 s of frames and -3600 give 23:00:05 on 31 December, and +7200 then leaves
    // a net +3600.
    EXPECT_EQ(engine::Clock::UnixSeconds(), start + 35 - 3600);
    EXPECT_EQ(engine::Clock::Local().hour, 23);
    engine::Clock::Shift(+7200);
    EXPECT_EQ(engine::Clock::UnixSeconds(), start + 35 + 3600);

    // A fixed clock stands still; the real clock shifts too.
    engine::Clock::SetFixed(engine::Clock::Make(2026, 1, 1, 0, 0, 0));
    world.RunFrame(5.0f);
    EXPECT_EQ(engine::Clock::Local().second, 0);
    engine::Clock::UseSystem();
    const int64_t real = engine::Clock::UnixSeconds();
    engine::Clock::Shift(86400);
    // Only the difference of two readings counts, with 2 s of slack because the real clock runs on
    // between them.
    EXPECT_NEAR(static_cast<double>(engine::Clock::UnixSeconds() - real), 86400.0, 2.0);
}

TEST_F(WallClockTest, NoClockSettingLeavesTheRealClockAndABadOneIsReported) {
    EXPECT_TRUE(engine::Clock::ApplySetting().Ok());
    EXPECT_GT(engine::Clock::UnixSeconds(), 1700000000);
    engine::Config::Set("clock.now", "31/12/2026");
    // Config::Set stores the text unparsed; it is refused once ApplySetting reads it, and the
    // error must quote it.
    auto bad = engine::Clock::ApplySetting();
    ASSERT_TRUE(bad.HasError());
    EXPECT_NE(bad.Error().find("31/12/2026"), std::string::npos);
}
