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

std::optional<int64_t> ShiftSeconds(const Json& arg) {
    if (arg.is_number_integer()) return arg.get<int64_t>();
    if (!arg.is_string()) return std::nullopt;
    return ParseInt64(arg.get<std::string>());
}

ENGINE_SCENARIO_STEP("clock", [](StepContext& c) {
    const std::optional<int64_t> seconds = ShiftSeconds(c.arg);
    if (!seconds) {
        c.error =
            "\"clock\" takes whole seconds to move the clock by, such as \"+3600\" or \"-600\", found " + c.arg.dump();
        return StepStatus::Failed;
    }
    Clock::Shift(*seconds);
    Log::Info("scenario: clock moved by " + std::to_string(*seconds) + " s to " + std::to_string(Clock::UnixSeconds()));
    return StepStatus::Done;
});

ENGINE_SCENARIO_STEP("setting", [](StepContext& c) {
    if (!c.arg.is_object() || c.arg.empty()) {
        c.error = "\"setting\" takes an object of keys and values, found " + c.arg.dump();
        return StepStatus::Failed;
    }
    // Check every value first, so a bad step stores nothing.
    for (auto it = c.arg.begin(); it != c.arg.end(); ++it) {
        const Json& v = it.value();
        const bool fitsInt =
            v.is_boolean() || (v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                                      : v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                                                            v.get<int64_t>() <= INT32_MAX);
        if (!fitsInt && !v.is_number_float() && !v.is_string()) {
            c.error = "\"setting\" stores 32-bit integers, floats and strings; '" + it.key() + "' is " + v.dump();
            return StepStatus::Failed;
        }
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
});

} // namespace

void ScenarioSettingListeners::Add(std::function<void(const std::string& key)> listener) {
    Listeners().push_back(std::move(listener));
}

void ScenarioSettingListeners::Notify(const std::string& key) {
    for (const auto& l : Listeners()) l(key);
}

} // namespace engine
