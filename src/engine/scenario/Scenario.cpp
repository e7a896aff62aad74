/*
 * Runs a script of JSON steps, one per line, inside the running game and ends the program with an
 * error when a step fails. Step handlers, condition readers and dump sections register themselves
 * in shared tables, which must be filled before a script loads, because loading checks the lines
 * against them. The runner parses the text into a single shared script, and a system then calls
 * the current step's handler at the start of a frame until it reports done or failed. Conditions
 * turn a key into a JSON value read from the live world, and the expect, until and print steps are
 * built on them. The dump gathers the same kind of state into one JSON document.
 */
#include "engine/scenario/Scenario.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/FileWrite.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/storage/Settings.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

namespace engine {
namespace {

// The check may be empty, in which case the step's value is accepted unseen at load time.
struct StepEntry {
    StepHandler handler;
    StepCheck check;
};
std::map<std::string, StepEntry>& Steps() {
    static std::map<std::string, StepEntry> m;
    return m;
}
// A function-local static is built on first use, so registrations that run during static
// initialization in other source files find a ready table whatever order those files start in. It
// is a list, not a map, because Read tries the entries in registration order.
std::vector<std::pair<std::string, ConditionReader>>& Conditions() {
    static std::vector<std::pair<std::string, ConditionReader>> v;
    return v;
}
std::vector<std::pair<std::string, std::function<OrderedJson()>>>& DumpSections() {
    static std::vector<std::pair<std::string, std::function<OrderedJson()>>> v;
    return v;
}

// Writes references as object paths and remembers the last one, so a field holding a
// reference can be followed to its object.
class InspectContext final : public SaveContext {
public:
    // Stays null when the saved field held no reference or an empty one. Use a fresh context for a
    // new lookup, because a field without references leaves the old value in place.
    Object* last = nullptr;
    OrderedJson SaveRef(const Object* target) override {
        // The const is dropped because ResolveTarget hands the object on to callers that change
        // it.
        last = const_cast<Object*>(target);
        if (!target) return nullptr;
        if (auto* go = dynamic_cast<const GameObject*>(target)) return go->Path();
        if (auto* c = dynamic_cast<const Component*>(target)) return c->GetGameObject()->Path();
        return nullptr;
    }
    OrderedJson SaveAsset(const Asset* a) override { return a ? OrderedJson(a->ResourcePath()) : OrderedJson(); }
};

// Numbers match within 1e-4 of the expected size, and never tighter than 1e-4: expecting 2000
// accepts a difference up to 0.2, expecting 0.5 one up to 0.0001.
bool SameValue(const Json& expected, const Json& found) {
    if (expected.is_number() && found.is_number())
        return std::fabs(expected.get<double>() - found.get<double>()) <=
               1e-4 * std::max(1.0, std::fabs(expected.get<double>()));
    // Numbers inside arrays or objects end up here and get no tolerance.
    return expected == found;
}

struct Script {
    std::string path;
    // Pairs the line number in the source text with the parsed step; blank and comment lines are
    // counted, so errors point at the right line.
    std::vector<std::pair<int, Json>> steps;
    size_t current = 0;
    // How many times the current step has returned Running. Zero marks its first call, which
    // handlers use to do their one-time work.
    int frames = 0;
    double startTime = 0.0;
    double startUnscaled = 0.0;
    // Scratch space of the current step, kept between its calls and emptied when the next step
    // starts.
    Json state;
    // Set only after the whole text has been accepted, so a refused script never starts.
    bool loaded = false;
};
Script& TheScript() {
    static Script s;
    return s;
}

// Asks the application to quit with code 3 but leaves the script at the failed step, so Finished
// stays false after a failure.
void Fail(int line, const std::string& message) {
    const std::string text = "scenario " + TheScript().path + ":" + std::to_string(line) + ": " + message;
    Log::Error(text);
    std::cerr << text << std::endl;
    Application::Quit(3);
}

class ScenarioSystem final : public System {
public:
    // Calls handlers until one needs another frame, fails or asks to quit. The guard caps a frame
    // at 10000 finished steps; any left over continue on the next frame from the same position.
    void BeginFrame() override {
        Script& s = TheScript();
        if (!s.loaded || Application::QuitRequested()) return;
        // Instant steps run back to back; a step that needs frames holds the rest.
        for (int guard = 0; s.current < s.steps.size() && guard < 10000; ++guard) {
            // Both names refer into the script's own storage, so a handler must not load or unload
            // a script while it runs.
            const auto& [line, step] = s.steps[s.current];
            const StepHandler* handler = nullptr;
            std::string key;
            // The first registered key in iteration order names the step. "frames" is both a step
            // and an option of "drag", so "drag" has to come first in that order. KeyOf walks the
            // same way, which keeps the load check and the handler in agreement.
            for (auto it = step.begin(); it != step.end(); ++it)
                if ((handler = ScenarioSteps::Find(it.key()))) {
                    key = it.key();
                    break;
                }
            if (!handler) {
                Fail(line, "unknown step " + step.dump());
                return;
            }
            // Taken once per step, so time limits count from the step's first call and not from
            // the start of the script.
            if (s.frames == 0) {
                s.startTime = Time::GameTime();
                s.startUnscaled = Time::UnscaledTime();
                s.state = Json::object();
            }
            // The context is rebuilt for every call; what a step wants to remember must go into
            // its state.
            StepContext ctx{step, step[key], line, s.frames, s.startTime, s.startUnscaled, s.state, {}};
            // Starting from Failed means a handler that throws falls into the failure report
            // below.
            StepStatus status = StepStatus::Failed;
            try {
                status = (*handler)(ctx);
            } catch (const std::exception& e) {
                ctx.error = std::string("step threw: ") + e.what();
            }
            if (status == StepStatus::Failed) {
                Fail(line, ctx.error.empty() ? "step failed: " + step.dump() : ctx.error);
                return;
            }
            if (status == StepStatus::Running) {
                // Only Running advances the count, and the same step is called again on the next
                // frame.
                ++s.frames;
                return;
            }
            ++s.current;
            s.frames = 0;
            // A step may itself have asked to quit, and the steps after it must then not run.
            if (Application::QuitRequested()) return;
        }
    }
};
ENGINE_SYSTEM(ScenarioSystem, -100);

double Seconds(const Json& j, double fallback) { return j.is_number() ? j.get<double>() : fallback; }

// ---- built-in steps ----------------------------------------------------------------

// Load-time checks of the built-in steps' values.
Result<void> NeedsSeconds(const Json& arg, const Json&) {
    if (arg.is_number() && arg.get<double>() >= 0.0) return {};
    return Failure("\"wait\" takes game seconds");
}
Result<void> NeedsFrameCount(const Json& arg, const Json&) {
    if (arg.is_number_integer() && arg.get<int64_t>() >= 0) return {};
    return Failure("\"frames\" takes a frame count");
}
// An empty object is refused because Check would find nothing to disprove and always succeed.
// "expect" shares this check but does not read "timeout"; "until" does.
Result<void> NeedsCondition(const Json& arg, const Json& step) {
    if (!arg.is_object() || arg.empty()) return Failure("a condition is an object of key: expected value");
    if (step.contains("timeout") && !(step["timeout"].is_number() && step["timeout"].get<double>() >= 0.0))
        return Failure("\"timeout\" takes seconds");
    return {};
}
Result<void> NeedsFileName(const Json& arg, const Json&) {
    if (arg.is_string() && !arg.get<std::string>().empty()) return {};
    return Failure("\"dump\" takes a file name");
}
Result<void> NeedsExitCode(const Json& arg, const Json&) {
    if (arg.is_number_integer() && arg.get<int64_t>() >= 0 && arg.get<int64_t>() <= 255) return {};
    return Failure("\"quit\" takes an exit code (0-255)");
}
Result<void> NeedsOperation(const Json& arg, const Json& step) {
    if (!arg.is_string() || arg.get<std::string>().find('.') == std::string::npos)
        return Failure("\"call\" takes \"Class.Operation\"");
    if (step.contains("args") && !step["args"].is_array()) return Failure("\"args\" must be an array");
    // The class and its operation are known before any object lives, and so are the count,
    // types and ranges of the arguments it takes.
    const std::string target = arg.get<std::string>();
    // Splits at the last dot, so a class name may itself contain dots. The "call" handler splits
    // the same way.
    const size_t dot = target.rfind('.');
    const TypeInfo* type = TypeRegistry::Find(target.substr(0, dot));
    if (!type || type->kind != TypeKind::Component)
        return Failure("\"call\": no component class '" + target.substr(0, dot) + "'");
    const MethodInfo* m = type->FindMethod(target.substr(dot + 1));
    if (!m) return Failure("\"call\": " + target.substr(0, dot) + " has no operation '" + target.substr(dot + 1) + "'");
    // Leaving out "args" counts as giving none, which fits an operation without parameters.
    const size_t given = step.contains("args") ? step["args"].size() : 0;
    if (given != size_t(m->arity))
        return Failure("\"call\": " + target + " takes " + std::to_string(m->arity) + " arguments, given " +
                       std::to_string(given));
    if (auto fits = m->check(step.value("args", Json::array())); fits.HasError())
        return Failure("\"call\": " + target + " " + fits.Error());
    return {};
}

ENGINE_SCENARIO_STEP(
    "wait",
    [](StepContext& c) {
        if (!c.arg.is_number()) {
            c.error = "\"wait\" takes game seconds";
            return StepStatus::Failed;
        }
        // The 1e-9 slack lets summed frame times that land a hair short of the target still count.
        // A wait of 0 is done on its first call.
        return Time::GameTime() - c.startTime + 1e-9 >= c.arg.get<double>() ? StepStatus::Done : StepStatus::Running;
    },
    NeedsSeconds);

ENGINE_SCENARIO_STEP(
    "frames",
    [](StepContext& c) {
        if (!c.arg.is_number_integer()) {
            c.error = "\"frames\" takes a frame count";
            return StepStatus::Failed;
        }
        // With 3, the calls see counts 0, 1 and 2 and keep running, then 3 ends the step: three
        // frames have passed. With 0 the next step runs in the same frame.
        return c.frames >= c.arg.get<int>() ? StepStatus::Done : StepStatus::Running;
    },
    NeedsFrameCount);

ENGINE_SCENARIO_STEP(
    "expect",
    [](StepContext& c) {
        // Looks once, in the frame the step is reached; use "until" for something that needs time
        // to become true.
        auto checked = ScenarioConditions::Check(c.arg);
        if (checked.Ok()) return StepStatus::Done;
        c.error = checked.Error();
        return StepStatus::Failed;
    },
    NeedsCondition);

ENGINE_SCENARIO_STEP(
    "until",
    [](StepContext& c) {
        // The condition is tested before the timeout, so one that comes true in the very frame the
        // time runs out still succeeds.
        auto checked = ScenarioConditions::Check(c.arg);
        if (checked.Ok()) return StepStatus::Done;
        const std::string& mismatch = checked.Error();
        const double timeout = Seconds(c.step.value("timeout", Json(10.0)), 10.0);
        // Measured in unscaled time, so a condition that never comes true still times out while
        // the game is paused.
        if (Time::UnscaledTime() - c.startUnscaled > timeout) {
            c.error = "timed out after " + std::to_string(timeout) + " s: " + mismatch;
            return StepStatus::Failed;
        }
        return StepStatus::Running;
    },
    NeedsCondition);

ENGINE_SCENARIO_STEP(
    "dump",
    [](StepContext& c) {
        if (auto written = ScenarioDump::WriteFile(c.arg.get<std::string>()); written.HasError()) {
            c.error = written.Error();
            return StepStatus::Failed;
        }
        return StepStatus::Done;
    },
    NeedsFileName);

// {"print": ["key", ...]}: one log line "scenario print: {...}" with the current value of each
// condition key (null where it cannot be read), for a driver outside the game (the browser
// tests) that waits on the log and compares values before and after what it did.
ENGINE_SCENARIO_STEP(
    "print",
    [](StepContext& c) {
        OrderedJson values = OrderedJson::object();
        // Relies on the load check for an array of non-empty strings; there is no type test here.
        for (const Json& key : c.arg) {
            auto value = ScenarioConditions::Read(key.get<std::string>());
            values[key.get<std::string>()] = value.Ok() ? *value : OrderedJson(nullptr);
        }
        Log::Info("scenario print: " + values.dump());
        return StepStatus::Done;
    },
    [](const Json& arg, const Json&) -> Result<void> {
        if (!arg.is_array() || arg.empty()) return Failure("\"print\" takes an array of condition keys");
        for (const Json& key : arg)
            if (!key.is_string() || key.get<std::string>().empty())
                return Failure("\"print\" takes an array of condition keys");
        return {};
    });

ENGINE_SCENARIO_STEP(
    "quit",
    [](StepContext& c) {
        Application::Quit(c.arg.is_number_integer() ? c.arg.get<int>() : 0);
        return StepStatus::Done;
    },
    NeedsExitCode);

// {"call": "Class.Operation", "args": [...]}: calls a reflected operation of the first live
// component of Class (for flows no button leads to yet).
ENGINE_SCENARIO_STEP(
    "call",
    [](StepContext& c) {
        const std::string target = c.arg.is_string() ? c.arg.get<std::string>() : "";
        const size_t dot = target.rfind('.');
        if (dot == std::string::npos) {
            c.error = "\"call\" takes \"Class.Operation\"";
            return StepStatus::Failed;
        }
        // The load check proved that the class and operation exist, but whether a component is
        // alive can only be known now.
        Component* comp = FirstLiveComponent(target.substr(0, dot));
        if (!comp) {
            c.error = "expected a live " + target.substr(0, dot) + ", found none";
            return StepStatus::Failed;
        }
        const MethodInfo* m = comp->GetType().FindMethod(target.substr(dot + 1));
        // Missing "args" become an empty array, matching how the load check counts them.
        if (!m || !m->call(comp, c.step.value("args", Json::array()))) {
            c.error = "cannot call " + target + " with " + c.step.value("args", Json::array()).dump();
            return StepStatus::Failed;
        }
        return StepStatus::Done;
    },
    NeedsOperation);

// ---- built-in conditions ---------------------------------------------------------

const bool s_conditions = [] {
    // Registered without a colon, so the whole key must be "scene". These calls run as the
    // initializer of a constant, before any script can ask for a condition.
    ScenarioConditions::Register("scene", [](const std::string&) -> Result<OrderedJson> {
        return OrderedJson(SceneManager::ActiveSceneIndex());
    });
    ScenarioConditions::Register("setting:", [](const std::string& key) -> Result<OrderedJson> {
        auto all = Settings::All();
        auto it = all.find(key.substr(8));
        // An unset setting reads as null and not as an error, so a script can expect null to show
        // that it was never stored.
        if (it == all.end()) return OrderedJson();
        return std::visit([](const auto& v) { return OrderedJson(v); }, it->second);
    });
    ScenarioConditions::Register(
        "timeScale", [](const std::string&) -> Result<OrderedJson> { return OrderedJson(Time::TimeScale()); });
    return true;
}();

} // namespace

// The returned check owns copies of both strings, so it can outlive the registration that made it.
// For example, Text("key", "a key name") reports: "key" takes a key name.
StepCheck StepChecks::Text(const std::string& step, const std::string& what) {
    return [step, what](const Json& arg, const Json&) -> Result<void> {
        if (arg.is_string() && !arg.get<std::string>().empty()) return {};
        return Failure("\"" + step + "\" takes " + what);
    };
}

// A missing key passes, because most uses are optional values; a step that requires one must test
// for it first, as "drag" does with "by".
Result<void> StepChecks::Numbers(const Json& step, const char* key, size_t n) {
    const auto it = step.find(key);
    if (it == step.end()) return {};
    bool ok = it->is_array() && it->size() == n;
    // The ok test comes first, so a value that is not an array of the right size is never indexed.
    for (size_t i = 0; ok && i < n; ++i) ok = (*it)[i].is_number();
    if (ok) return {};
    return Failure("\"" + std::string(key) + "\" takes " + std::to_string(n) + " numbers");
}

// Like Numbers, accepts a missing key. The minimum is inclusive and is printed as a whole number.
Result<void> StepChecks::Number(const Json& step, const char* key, double min) {
    const auto it = step.find(key);
    if (it == step.end()) return {};
    if (it->is_number() && it->get<double>() >= min) return {};
    return Failure("\"" + std::string(key) + "\" takes a number of at least " + std::to_string(static_cast<int>(min)));
}

// Registering a key again replaces the earlier step, so the last registration wins.
void ScenarioSteps::Register(const std::string& key, StepHandler handler, StepCheck check) {
    Steps()[key] = {std::move(handler), std::move(check)};
}

// The pointer stays valid while more steps are added, since map entries do not move.
const StepHandler* ScenarioSteps::Find(const std::string& key) {
    auto it = Steps().find(key);
    return it == Steps().end() ? nullptr : &it->second.handler;
}

std::string ScenarioSteps::KeyOf(const Json& step) {
    if (!step.is_object()) return {};
    for (auto it = step.begin(); it != step.end(); ++it)
        if (Steps().count(it.key())) return it.key();
    return {};
}

Result<void> ScenarioSteps::Check(const Json& step) {
    const std::string key = KeyOf(step);
    if (key.empty()) {
        std::string known;
        // The map is sorted, so the message lists the known steps alphabetically.
        for (const auto& [k, e] : Steps()) known += (known.empty() ? "" : ", ") + k;
        return Failure("unknown step " + step.dump() + " (steps: " + known + ")");
    }
    const StepEntry& e = Steps().at(key);
    return e.check ? e.check(step[key], step) : Result<void>();
}

// Entries are only appended and Read takes the first match, so an earlier registration wins,
// unlike with steps. The prefix must not be empty, because Read looks at its last character.
void ScenarioConditions::Register(const std::string& prefix, ConditionReader reader) {
    Conditions().emplace_back(prefix, std::move(reader));
}

// Gives null for an unknown name, for a type that is not a component and when none is alive. With
// several alive, the first one the world lists is used.
Component* FirstLiveComponent(const std::string& className) {
    const TypeInfo* type = TypeRegistry::Find(className);
    if (!type || type->kind != TypeKind::Component) return nullptr;
    for (Component* c : World::Current().FindAllComponents(*type)) return c;
    return nullptr;
}

Result<OrderedJson> ScenarioConditions::Read(const std::string& key) {
    for (auto& [prefix, reader] : Conditions()) {
        // A prefix ending in a colon matches the start of the key, and the reader gets the full
        // key and cuts the prefix off itself. Any other must match entirely, so a key such as
        // "sceneX.count" falls through to the Class.field lookup.
        const bool match = prefix.back() == ':' ? key.rfind(prefix, 0) == 0 : key == prefix;
        if (match) return reader(key);
    }
    // Splits at the first dot, so the class must be given without dots here, unlike in "call".
    const size_t dot = key.find('.');
    if (dot == std::string::npos) return Failure("unknown condition '" + key + "'");
    const std::string cls = key.substr(0, dot);
    Component* c = FirstLiveComponent(cls);
    if (!c) return Failure("no live " + cls);
    const FieldInfo* f = c->GetType().FindField(key.substr(dot + 1));
    if (!f) return Failure(cls + " has no field '" + key.substr(dot + 1) + "'");
    InspectContext ctx;
    return f->save(c, ctx);
}

Result<void> ScenarioConditions::Check(const Json& cond) {
    if (!cond.is_object()) return Failure("a condition is an object of key: expected value");
    // Every key must hold; the first one that does not is reported and the rest are not read.
    for (auto it = cond.begin(); it != cond.end(); ++it) {
        // "log" is handled here and not as a reader, because it asks whether any line in the
        // history contains the text rather than comparing one value.
        if (it.key() == "log") {
            const std::string text = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
            bool found = false;
            for (const LogLine& l : Log::History())
                if (l.text.find(text) != std::string::npos) {
                    found = true;
                    break;
                }
            if (!found) return Failure("expected a log line containing \"" + text + "\", found none");
            continue;
        }
        auto value = Read(it.key());
        if (value.HasError())
            return Failure("expected " + it.key() + " = " + it.value().dump() + ", found " + value.Error());
        // The value is ordered JSON while SameValue takes the plain kind, so it is converted by
        // way of its text.
        if (!SameValue(it.value(), Json::parse(value->dump())))
            return Failure("expected " + it.key() + " = " + it.value().dump() + ", found " + value->dump());
    }
    return {};
}

// A dot without a slash means Class.field, and anything else is an object path. "Hud.button" is
// therefore looked up as a field, while "Menu/Item.2" is a path; an object with a dot in its name
// needs a slash in its target.
Result<GameObject*> ResolveTarget(const std::string& target) {
    World& w = World::Current();
    const size_t dot = target.find('.');
    if (dot != std::string::npos && target.find('/') == std::string::npos) {
        const std::string cls = target.substr(0, dot);
        Component* c = FirstLiveComponent(cls);
        if (!c) return Failure("no live " + cls);
        const FieldInfo* f = c->GetType().FindField(target.substr(dot + 1));
        if (!f) return Failure(cls + " has no field '" + target.substr(dot + 1) + "'");
        InspectContext ctx;
        // The returned JSON is ignored: saving is done only so that the context notes the object
        // the field refers to.
        f->save(c, ctx);
        if (!ctx.last) return Failure(target + " holds no object");
        if (auto* go = dynamic_cast<GameObject*>(ctx.last)) return go;
        if (auto* comp = dynamic_cast<Component*>(ctx.last)) return comp->GetGameObject();
        return Failure(target + " holds no object");
    }
    GameObject* go = w.FindByPath(target);
    // A target that is no path gets a second chance through the world's own search.
    if (!go) go = w.Find(target);
    if (!go) return Failure("no object at '" + target + "'");
    return go;
}

void ScenarioDump::AddSection(const std::string& name, std::function<OrderedJson()> section) {
    DumpSections().emplace_back(name, std::move(section));
}

namespace {
void DumpObjects(const GameObject* go, OrderedJson& out) {
    // Returns before the children are visited, so an inactive or dying object takes its whole
    // subtree out of the dump. A hidden object leaves out only itself, and its children are still
    // listed.
    if (go->IsDestroying() || !go->ActiveInTree()) return;
    if (!go->Hidden()) {
        OrderedJson o = OrderedJson::object();
        o["path"] = go->Path();
        o["tag"] = go->Tag();
        const glm::vec3 p = go->GetTransform()->Position();
        o["position"] = {p.x, p.y, p.z};
        OrderedJson comps = OrderedJson::array();
        for (const auto& c : go->Components())
            if (!c->IsDestroying()) comps.push_back(c->GetType().name);
        o["components"] = std::move(comps);
        out.push_back(std::move(o));
    }
    for (const GameObject* c : go->Children()) DumpObjects(c, out);
}
} // namespace

OrderedJson ScenarioDump::Build() {
    OrderedJson d = OrderedJson::object();
    d["frame"] = Time::FrameCount();
    d["gameTime"] = Time::GameTime();
    d["timeScale"] = Time::TimeScale();
    d["scene"] = SceneManager::ActiveSceneIndex();
    // Sections follow in registration order. They share the top level with the built-in keys, so a
    // section needs a name of its own: "settings" or "objects" would be overwritten below.
    for (auto& [name, section] : DumpSections()) d[name] = section();
    OrderedJson settings = OrderedJson::object();
    for (auto& [k, v] : Settings::All()) settings[k] = std::visit([](const auto& x) { return OrderedJson(x); }, v);
    d["settings"] = std::move(settings);
    OrderedJson objects = OrderedJson::array();
    // A dump can be asked for without a world; "objects" is then an empty array.
    if (World* w = World::TryCurrent())
        for (const GameObject* r : w->Roots()) DumpObjects(r, objects);
    d["objects"] = std::move(objects);
    return d;
}

Result<void> ScenarioDump::WriteFile(const std::string& path) {
    if (auto written = WriteFileBytes(path, Build().dump(2) + "\n"); written.HasError())
        return Failure("state dump not written: " + written.Error());
    return {};
}

// 4 shifted left by 20 is 4194304 bytes. The limit applies to the file, to text passed in directly
// and to the JSON of a single line.
constexpr std::size_t kMaxScriptBytes = 4u << 20;

bool ScenarioRunner::Load(const std::string& path) {
    // Cleared before reading, so a file that cannot be read leaves no earlier script running.
    TheScript() = Script{};
    auto text = ReadFileText(path, kMaxScriptBytes);
    if (text.HasError()) {
        Log::Error("scenario " + text.Error());
        return false;
    }
    return LoadText(*text, path);
}

bool ScenarioRunner::LoadText(const std::string& text, const std::string& path) {
    Script& s = TheScript();
    s = Script{};
    s.path = path;
    // Logs the reason and drops the steps collected so far, so a script is taken whole or not at
    // all.
    auto refuse = [&](int lineNo, const std::string& why, const std::string& column = "") {
        Log::Error("scenario " + path + ":" + std::to_string(lineNo) + (column.empty() ? "" : ":" + column) + ": " +
                   why);
        s = Script{};
        return false;
    };
    if (text.size() > kMaxScriptBytes)
        return refuse(
            1, std::to_string(text.size()) + " bytes, more than the limit of " + std::to_string(kMaxScriptBytes));
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // Skipping the carriage return makes a blank line count as blank in files with Windows
        // line endings too.
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        auto j = ParseJson(line, "L", JsonLimits{kMaxScriptBytes, 32});
        if (j.HasError()) {
            const std::string& error = j.Error();
            // "L:1:12: what" -> "scenario x.jsonl:4:12: ... (what)": the column within the line.
            const std::string where = error.rfind("L:1:", 0) == 0 ? error.substr(4) : error;
            const size_t colon = where.find(": ");
            const std::string column = colon == std::string::npos ? "" : where.substr(0, colon);
            const std::string what = colon == std::string::npos ? where : where.substr(colon + 2);
            return refuse(n, "a step is one JSON object per line (" + what + ")", column);
        }
        if (!j->is_object() || j->empty()) return refuse(n, "a step is one JSON object per line");
        // Checked before the step is stored, so a wrong value in the last line is found before the
        // first step runs.
        if (auto checked = ScenarioSteps::Check(*j); checked.HasError()) return refuse(n, checked.Error());
        s.steps.emplace_back(n, std::move(*j));
    }
    // Text with only blank lines and comments also loads; it has no steps and counts as finished
    // at once.
    s.loaded = true;
    return true;
}

void ScenarioRunner::Unload() { TheScript() = Script{}; }

std::size_t ScenarioRunner::StepCount() { return TheScript().steps.size(); }

// Stays true after the last step until the script is unloaded or another load replaces it.
bool ScenarioRunner::Active() { return TheScript().loaded; }
// False without a script, so a caller cannot mistake "nothing loaded" for "all steps done".
bool ScenarioRunner::Finished() { return TheScript().loaded && TheScript().current >= TheScript().steps.size(); }

} // namespace engine
