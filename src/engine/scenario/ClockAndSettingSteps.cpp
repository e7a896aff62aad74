// Scenario steps that change what the game reads from outside: the device clock and the
// stored settings.
//   {"clock": "+3600"}            moves the clock by seconds, either way ("-600", or a number)
//   {"setting": {"key": value}}   stores values as the game would (integers, floats, strings;
//                                 true/false as 1/0), then tells ScenarioSettingListeners

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "engine/scenario/Scenario.h"
#include "engine/storage/Settings.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::function<void(const std::string&)>>& Listeners() {
    static std::vector<std::function<void(const std::string&)>> listeners;
    return listeners;
}

// A move of more than a few centuries is a typing mistake (and sums of such would overflow).
constexpr int64_t kMaxShiftSeconds = 10'000'000'000;

std::optional<int64_t> ShiftSeconds(const Json& arg) {
    std::optional<int64_t> seconds;
    if (arg.is_number_unsigned())
        seconds = arg.get<uint64_t>() <= uint64_t(kMaxShiftSeconds) ? std::optional<int64_t>(arg.get<int64_t>())
                                                                  : std::nullopt;
    else if (arg.is_number_integer())
        seconds = arg.get<int64_t>();
    else if (arg.is_string())
        seconds = ParseInt64(arg.get<std::string>());
    if (seconds && (*seconds > kMaxShiftSeconds || *seconds < -kMaxShiftSeconds)) return std::nullopt;
    return seconds;
}

Result<void> ClockCheck(const Json& arg, const Json&) {
    if (ShiftSeconds(arg)) return {};
    return Failure("\"clock\" takes whole seconds to move the clock by, such as \"+3600\" or \"-600\", found " +
                   arg.dump());
}

// An error unless every value can be stored; the same check at load and when the step runs, so a
// bad step stores nothing.
Result<void> SettingCheck(const Json& arg, const Json&) {
    if (!arg.is_object() || arg.empty())
        return Failure("\"setting\" takes an object of keys and values, found " + arg.dump());
    for (auto it = arg.begin(); it != arg.end(); ++it) {
        const Json& v = it.value();
        const bool fitsInt =
            v.is_boolean() || (v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                                      : v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                                                            v.get<int64_t>() <= INT32_MAX);
        if (it.key().empty()) return Failure("\"setting\" needs a key name, found \"\"");
        const bool fitsFloat = v.is_number_float() && std::fabs(v.get<double>()) <= FLT_MAX;
        if (!fitsInt && !fitsFloat && !v.is_string())
            return Failure("\"setting\" stores 32-bit integers, floats and strings; '" + it.key() + "' is " + v.dump());
    }
    return {};
}

ENGINE_SCENARIO_STEP(
    "clock",
    [](StepContext& c) {
        const std::optional<int64_t> seconds = ShiftSeconds(c.arg);
        if (!seconds) {
            c.error = ClockCheck(c.arg, c.step).Error();
            return StepStatus::Failed;
        }
        Clock::Shift(*seconds);
        Log::Info("scenario: clock moved by " + std::to_string(*seconds) + " s to " +
                  std::to_string(Clock::UnixSeconds()));
        return StepStatus::Done;
    },
    ClockCheck);

ENGINE_SCENARIO_STEP(
    "setting",
    [](StepContext& c) {
        if (auto checked = SettingCheck(c.arg, c.step); checked.HasError()) {
            c.error = checked.Error();
            return StepStatus::Failed;
        }
        for (auto it = c.arg.begin(); it != c.arg.end(); ++it) {
            const Json& v = it.value();
            if (v.is_boolean())
                Settings::SetInt(it.key(), v.get<bool>() ? 1 : 0);
            else if (v.is_number_integer())
                Settings::SetInt(it.key(), v.get<int>());
            else if (v.is_number_float())
                Settings::SetFloat(it.key(), v.get<float>());
            else
                Settings::SetString(it.key(), v.get<std::string>());
        }
        for (auto it = c.arg.begin(); it != c.arg.end(); ++it) ScenarioSettingListeners::Notify(it.key());
        return StepStatus::Done;
    },
    SettingCheck);

} // namespace

void ScenarioSettingListeners::Add(std::function<void(const std::string& key)> listener) {
    Listeners().push_back(std::move(listener));
}

void ScenarioSettingListeners::Notify(const std::string& key) {
    for (const auto& l : Listeners()) l(key);
}

} // namespace engine
