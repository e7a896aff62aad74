#pragma once
// The scenario runner: plays a script of JSON Lines, one step a line, in order, driving the
// game through the same paths a player uses. Any module adds steps and conditions:
//
//   ENGINE_SCENARIO_STEP("click", [](engine::StepContext& ctx) { ...; return engine::StepStatus::Done; });
//   engine::ScenarioConditions::Register("window:", fn);  // keys starting with "window:"
//
// A step runs every frame (in frame step 1) until it reports Done or Failed. A failed step
// or condition ends the run with exit code 3 and one line saying what was expected and what
// was found.
#include "engine/core/Result.h"
#include "engine/core/TypeInfo.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;

enum class StepStatus { Done, Running, Failed };

struct StepContext {
    const Json& step;     // the whole step object
    const Json& arg;      // the value under the step's key
    int line;             // line number in the script
    int frames;           // frames this step has run before (0 on its first frame)
    double startTime;     // game time when it began
    double startUnscaled; // unscaled time when it began (time-outs count it, so a pause cannot hang a run)
    Json& state;          // scratch space kept across frames of this step
    std::string error;    // set with Failed: "expected …, found …"
};

using StepHandler = std::function<StepStatus(StepContext&)>;
// Checks a step's value when the script is loaded, before the first frame: an error saying what
// is wrong with it ("\"wait\" takes game seconds") when it is not usable.
using StepCheck = std::function<Result<void>(const Json& arg, const Json& step)>;
// Reads the value a condition key names; an error when it cannot.
using ConditionReader = std::function<Result<OrderedJson>(const std::string& key)>;

// Load-time checks for steps whose value is a target or file name, and for numeric extras.
namespace StepChecks {
// The step's value must be a non-empty string ("\"click\" takes a target").
StepCheck Text(const std::string& step, const std::string& what = "a target");
// Extra key of the step, when present, must be an array of n numbers / a number >= min.
Result<void> Numbers(const Json& step, const char* key, size_t n);
Result<void> Number(const Json& step, const char* key, double min);
} // namespace StepChecks

class ScenarioSteps {
public:
    static void Register(const std::string& key, StepHandler handler, StepCheck check = {});
    static const StepHandler* Find(const std::string& key);
    // The registered key of a step object ("" when none of its keys is a step).
    static std::string KeyOf(const Json& step);
    // An error saying why not unless the step is known and its value passes the step's check.
    static Result<void> Check(const Json& step);
};

class ScenarioConditions {
public:
    // Handles keys equal to prefix, or starting with it when it ends in ':'.
    static void Register(const std::string& prefix, ConditionReader reader);
    // The current value of a condition key; an error when it cannot be read.
    static Result<OrderedJson> Read(const std::string& key);
    // Succeeds when every key of cond has its expected value; else an error describing the
    // mismatch ("expected X = 1, found 2").
    static Result<void> Check(const Json& cond);
};

// Extra sections of the state dump (window groups, windows ...), by name.
// The "setting" step stores values behind the game's back: a part of the game that keeps a
// stored value in memory listens here and takes the new one (called with each key stored).
class ScenarioSettingListeners {
public:
    static void Add(std::function<void(const std::string& key)> listener);
    static void Notify(const std::string& key);
};

class ScenarioDump {
public:
    static void AddSection(const std::string& name, std::function<OrderedJson()> section);
    // The whole dump: frame, game time, time scale, scene, sections, settings, active objects.
    static OrderedJson Build();
    // Writes the dump to path; an error "state dump not written: path: why" (a missing folder,
    // a full disk).
    static Result<void> WriteFile(const std::string& path);
};

// Finds what a target names: "Class.field" (the object held in that field of the first live
// component of Class) or an object path "Root/Child"; an error when it cannot.
Result<GameObject*> ResolveTarget(const std::string& target);
// The first live component of a reflected class by name, or nullptr.
Component* FirstLiveComponent(const std::string& className);

class ScenarioRunner {
public:
    // Loads a script; false with a logged reason when it cannot be read or has a bad line: a
    // line that is not one JSON object, an unknown step, or a step value its check refuses.
    // Every line is checked here, so a bad script fails before the first frame.
    static bool Load(const std::string& path);
    // The same for a script already read; path names it in messages.
    static bool LoadText(const std::string& text, const std::string& path);
    // Forgets the script (tests).
    static void Unload();
    // Steps of the loaded script.
    static std::size_t StepCount();
    static bool Active();
    // True when every step has finished.
    static bool Finished();
};

namespace detail {
struct StepRegistrar {
    StepRegistrar(const char* key, StepHandler h, StepCheck check = {}) {
        ScenarioSteps::Register(key, std::move(h), std::move(check));
    }
};
} // namespace detail

} // namespace engine

#define ENGINE_SCENARIO_CONCAT2(a, b) a##b
#define ENGINE_SCENARIO_CONCAT(a, b) ENGINE_SCENARIO_CONCAT2(a, b)
#define ENGINE_SCENARIO_STEP(key, ...) \
    static const ::engine::detail::StepRegistrar ENGINE_SCENARIO_CONCAT(s_scenarioStep_, __LINE__)(key, __VA_ARGS__)
