// Scenario steps that act like a player's fingers and keys:
//   {"click": T}                       tap the element (down, next frame up)
//   {"press": T, "at": [dx, dy]}       put a finger on it (offset from its centre, optional)
//   {"drag": T, "by": [dx, dy], "frames": n}   move that finger by dx, dy over n frames
//                                      (pressing first when no finger is on T)
//   {"release": T}                     lift the finger from it
//   {"key": "Space", "hold": s}        press a key, release after s seconds of unscaled time, as a
//                                      finger would even while the game is paused (one frame
//                                      when omitted)
//   {"place": T, "at": [x, y, z]}      move an object, to stage a situation (or "near": T2,
//                                      "by": [dx, dy, dz] to put it next to another one)
// Conditions: "object:Path/Class.field" (a field of one object's component), "position:Path"
// (an object's world position), "active:Path" and "logcount:text" (number of log lines
// containing text).
// T is "Class.field" or an object path. Everything goes through engine::Input, as real input does,
// and a step ends on the frame after its last event, when the event has been delivered.
#include "engine/core/Reflect.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scenario/Scenario.h"
#include "engine/scenario/ScriptedFingers.h"

#include <glm/vec2.hpp>

#include <cmath>

using engine::ScriptedFingers;

namespace {

using engine::StepContext;
using engine::StepStatus;

bool ReadTarget(StepContext& c, const char* step, std::string& target) {
    if (!c.arg.is_string()) {
        c.error = std::string("\"") + step + "\" takes a target: \"Class.field\" or an object path";
        return false;
    }
    target = c.arg.get<std::string>();
    return true;
}

bool ReadVec2(const engine::Json& j, glm::vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

StepStatus Click(StepContext& c) {
    std::string target;
    if (!ReadTarget(c, "click", target)) return StepStatus::Failed;
    const std::string key = "click:" + target;
    if (c.frames == 0) {
        auto at = ScriptedFingers::ElementCentre(target);
        if (at.HasError()) {
            c.error = at.Error();
            return StepStatus::Failed;
        }
        ScriptedFingers::Press(key, *at);
        return StepStatus::Running;
    }
    if (c.frames == 1) {
        ScriptedFingers::Release(key);
        return StepStatus::Running;
    }
    return StepStatus::Done;
}

StepStatus Press(StepContext& c) {
    std::string target;
    if (!ReadTarget(c, "press", target)) return StepStatus::Failed;
    if (c.frames > 0) return StepStatus::Done;
    auto at = ScriptedFingers::ElementCentre(target);
    if (at.HasError()) {
        c.error = at.Error();
        return StepStatus::Failed;
    }
    glm::vec2 offset(0.0f);
    if (c.step.contains("at") && !ReadVec2(c.step["at"], offset)) {
        c.error = "\"at\" takes [dx, dy] pixels";
        return StepStatus::Failed;
    }
    ScriptedFingers::Press(target, *at + offset);
    return StepStatus::Running;
}

StepStatus Drag(StepContext& c) {
    std::string target;
    if (!ReadTarget(c, "drag", target)) return StepStatus::Failed;
    glm::vec2 by;
    if (!ReadVec2(c.step.value("by", engine::Json()), by)) {
        c.error = "\"drag\" needs \"by\": [dx, dy] pixels";
        return StepStatus::Failed;
    }
    const int frames = c.step.value("frames", 1);
    if (frames < 1) {
        c.error = "\"frames\" must be at least 1";
        return StepStatus::Failed;
    }
    if (c.frames == 0) {
        c.state["pressedHere"] = false;
        if (!ScriptedFingers::Held(target)) {
            auto at = ScriptedFingers::ElementCentre(target);
            if (at.HasError()) {
                c.error = at.Error();
                return StepStatus::Failed;
            }
            ScriptedFingers::Press(target, *at);
            c.state["pressedHere"] = true;
            return StepStatus::Running;
        }
    }
    const int moveIndex = c.frames - (c.state["pressedHere"].get<bool>() ? 1 : 0);
    if (moveIndex >= frames) return StepStatus::Done;
    ScriptedFingers::Move(target, by / static_cast<float>(frames));
    return StepStatus::Running;
}

StepStatus Release(StepContext& c) {
    std::string target;
    if (!ReadTarget(c, "release", target)) return StepStatus::Failed;
    if (c.frames > 0) return StepStatus::Done;
    if (!ScriptedFingers::Release(target)) {
        c.error = "expected a finger on '" + target + "', found none (press or drag it first)";
        return StepStatus::Failed;
    }
    return StepStatus::Running;
}

StepStatus KeyStep(StepContext& c) {
    if (!c.arg.is_string()) {
        c.error = "\"key\" takes a key name (\"Space\", \"E\", \"Escape\" ...)";
        return StepStatus::Failed;
    }
    const auto key = engine::KeyFromName(c.arg.get<std::string>());
    if (!key) {
        c.error = "unknown key '" + c.arg.get<std::string>() + "'";
        return StepStatus::Failed;
    }
    if (c.frames == 0) {
        engine::Input::FeedKey(*key, true);
        return StepStatus::Running;
    }
    if (c.state.contains("released")) return StepStatus::Done;
    const double hold = c.step.value("hold", 0.0);
    if (engine::Time::UnscaledTime() - c.startUnscaled + 1e-9 < hold) return StepStatus::Running;
    engine::Input::FeedKey(*key, false);
    c.state["released"] = true;
    return StepStatus::Running;
}

} // namespace

// Each step's value is checked when the script loads, so a bad line fails before the first frame.
ENGINE_SCENARIO_STEP("click", Click, engine::StepChecks::Text("click"));
ENGINE_SCENARIO_STEP("press", Press, [](const engine::Json& arg, const engine::Json& step) -> engine::Result<void> {
    if (auto text = engine::StepChecks::Text("press")(arg, step); text.HasError()) return text;
    return engine::StepChecks::Numbers(step, "at", 2);
});
ENGINE_SCENARIO_STEP("drag", Drag, [](const engine::Json& arg, const engine::Json& step) -> engine::Result<void> {
    if (auto text = engine::StepChecks::Text("drag")(arg, step); text.HasError()) return text;
    if (!step.contains("by")) return engine::Failure("\"drag\" needs \"by\": [dx, dy]");
    if (auto by = engine::StepChecks::Numbers(step, "by", 2); by.HasError()) return by;
    if (step.contains("frames") && !step["frames"].is_number_integer())
        return engine::Failure("\"frames\" takes a frame count");
    return engine::StepChecks::Number(step, "frames", 1);
});
ENGINE_SCENARIO_STEP("release", Release, engine::StepChecks::Text("release"));
ENGINE_SCENARIO_STEP("key", KeyStep, [](const engine::Json& arg, const engine::Json& step) -> engine::Result<void> {
    if (auto text = engine::StepChecks::Text("key", "a key name")(arg, step); text.HasError()) return text;
    if (!engine::KeyFromName(arg.get<std::string>()))
        return engine::Failure("unknown key '" + arg.get<std::string>() + "'");
    return engine::StepChecks::Number(step, "hold", 0);
});

// ---- setting up and reading a level ---------------------------------------------------

namespace {

bool ReadVec3(const engine::Json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// {"place": "Chasers/Chaser0", "at": [x, y, z]} or {"place": T, "near": T2, "by": [dx, dy, dz]}:
// moves an object (an agent follows its transform) to stage a situation, such as two chasers
// reaching the player in the same frame.
StepStatus Place(StepContext& c) {
    std::string target;
    if (!ReadTarget(c, "place", target)) return StepStatus::Failed;
    glm::vec3 at(0.0f);
    if (c.step.contains("near")) {
        glm::vec3 by(0.0f);
        if (!c.step["near"].is_string() || (c.step.contains("by") && !ReadVec3(c.step["by"], by))) {
            c.error = "\"near\" takes a target and \"by\" an offset [dx, dy, dz]";
            return StepStatus::Failed;
        }
        auto anchor = engine::ResolveTarget(c.step["near"].get<std::string>());
        if (anchor.HasError()) {
            c.error = anchor.Error();
            return StepStatus::Failed;
        }
        at = (*anchor)->GetTransform()->Position() + by;
    } else if (!ReadVec3(c.step.value("at", engine::Json()), at)) {
        c.error = "\"place\" needs \"at\": [x, y, z] or \"near\": T";
        return StepStatus::Failed;
    }
    auto go = engine::ResolveTarget(target);
    if (go.HasError()) {
        c.error = go.Error();
        return StepStatus::Failed;
    }
    (*go)->GetTransform()->SetPosition(at);
    return StepStatus::Done;
}

// Writes references as object paths, as the state dump does.
class PathSaveContext final : public engine::SaveContext {
public:
    engine::OrderedJson SaveRef(const engine::Object* target) override {
        if (auto* go = dynamic_cast<const engine::GameObject*>(target)) return go->Path();
        if (auto* c = dynamic_cast<const engine::Component*>(target)) return c->GetGameObject()->Path();
        return nullptr;
    }
};

const bool s_conditions = [] {
    // "object:Path/To/Object/Class.field": a field of a component of one object ("enabled":
    // whether the component is switched on).
    engine::ScenarioConditions::Register("object:", [](const std::string& key) -> engine::Result<engine::OrderedJson> {
        const std::string rest = key.substr(7);
        const size_t slash = rest.rfind('/');
        const size_t dot = rest.find('.', slash == std::string::npos ? 0 : slash);
        if (slash == std::string::npos || dot == std::string::npos)
            return engine::Failure("expected object:Path/Class.field, found '" + key + "'");
        engine::GameObject* go = engine::World::Current().FindByPath(rest.substr(0, slash));
        if (!go) return engine::Failure("no object at '" + rest.substr(0, slash) + "'");
        const std::string cls = rest.substr(slash + 1, dot - slash - 1);
        for (const auto& comp : go->Components()) {
            const engine::TypeInfo& type = comp->GetType();
            if (type.name != cls && type.fullName != cls) continue;
            if (rest.substr(dot + 1) == "enabled") return engine::OrderedJson(comp->Enabled());
            const engine::FieldInfo* f = type.FindField(rest.substr(dot + 1));
            if (!f) return engine::Failure(cls + " has no field '" + rest.substr(dot + 1) + "'");
            PathSaveContext ctx;
            return f->save(comp.get(), ctx);
        }
        return engine::Failure("'" + rest.substr(0, slash) + "' has no " + cls);
    });
    // "position:Path": an object's world position [x, y, z].
    engine::ScenarioConditions::Register(
        "position:", [](const std::string& key) -> engine::Result<engine::OrderedJson> {
            engine::GameObject* go = engine::World::Current().FindByPath(key.substr(9));
            if (!go) return engine::Failure("no object at '" + key.substr(9) + "'");
            const glm::vec3 p = go->GetTransform()->Position();
            return engine::OrderedJson::array({p.x, p.y, p.z});
        });
    // "active:Path": whether an object is active in the hierarchy.
    engine::ScenarioConditions::Register("active:", [](const std::string& key) -> engine::Result<engine::OrderedJson> {
        engine::GameObject* go = engine::World::Current().FindByPath(key.substr(7));
        if (!go) return engine::Failure("no object at '" + key.substr(7) + "'");
        return engine::OrderedJson(go->ActiveInTree());
    });
    // "logcount:text": how many log lines so far contain the text.
    engine::ScenarioConditions::Register(
        "logcount:", [](const std::string& key) -> engine::Result<engine::OrderedJson> {
            const std::string text = key.substr(9);
            int n = 0;
            for (const engine::LogLine& l : engine::Log::History()) n += l.text.find(text) != std::string::npos;
            return engine::OrderedJson(n);
        });
    return true;
}();

} // namespace

ENGINE_SCENARIO_STEP("place", Place, [](const engine::Json& arg, const engine::Json& step) -> engine::Result<void> {
    if (auto text = engine::StepChecks::Text("place")(arg, step); text.HasError()) return text;
    if (step.contains("near") && !step["near"].is_string()) return engine::Failure("\"near\" takes a target");
    if (!step.contains("near") && !step.contains("at"))
        return engine::Failure("\"place\" needs \"at\": [x, y, z] or \"near\"");
    if (auto at = engine::StepChecks::Numbers(step, "at", 3); at.HasError()) return at;
    return engine::StepChecks::Numbers(step, "by", 3);
});
