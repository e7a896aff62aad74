// The scenario step {"covered_tap": T, "by": [dx, dy]}: a finger goes down where T is although a
// window covers it, moves by [dx, dy] over five frames when "by" is given, and lifts. The step
// fails unless something outside T is on top there, so a script shows that a window that is up
// takes the tap (the plain "click" refuses a target that is not under the finger).
#include "engine/core/GameObject.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "engine/scenario/ScriptedFingers.h"

using engine::ScriptedFingers;

namespace {

using engine::StepContext;
using engine::StepStatus;

constexpr int MOVE_FRAMES = 5;

bool Below(engine::GameObject* top, engine::GameObject* element) {
    for (engine::GameObject* g = top; g; g = g->Parent())
        if (g == element) return true;
    return false;
}

StepStatus CoveredTap(StepContext& c) {
    if (!c.arg.is_string()) {
        c.error = "\"covered_tap\" takes a target: \"Class.field\" or an object path";
        return StepStatus::Failed;
    }
    const std::string target = c.arg.get<std::string>();
    const std::string key = "covered:" + target;
    glm::vec2 by(0.0f);
    const bool drag = c.step.contains("by");
    if (drag) {
        const auto& b = c.step["by"];
        if (!b.is_array() || b.size() != 2 || !b[0].is_number() || !b[1].is_number()) {
            c.error = "\"by\" takes [dx, dy] pixels";
            return StepStatus::Failed;
        }
        by = {b[0].get<float>(), b[1].get<float>()};
    }
    if (c.frames == 0) {
        auto resolved = engine::ResolveTarget(target);
        if (resolved.HasError()) {
            c.error = resolved.Error();
            return StepStatus::Failed;
        }
        engine::GameObject* go = *resolved;
        const auto* rect = go->GetComponent<engine::RectTransform>();
        if (!rect || !go->ActiveInTree()) {
            c.error = "expected '" + target + "' on screen";
            return StepStatus::Failed;
        }
        const glm::vec2 at = engine::UIScreen::Rect(*rect).Center();
        engine::GameObject* top = engine::EventSystem::RaycastTopmost(at);
        if (!top || Below(top, go)) {
            c.error =
                "expected '" + target + "' covered, found " + (top ? "'" + top->Path() + "'" : "nothing") + " on top";
            return StepStatus::Failed;
        }
        ScriptedFingers::Press(key, at);
        return StepStatus::Running;
    }
    const int moves = drag ? MOVE_FRAMES : 0;
    if (c.frames <= moves) {
        ScriptedFingers::Move(key, by / static_cast<float>(MOVE_FRAMES));
        return StepStatus::Running;
    }
    if (c.frames == moves + 1) {
        ScriptedFingers::Release(key);
        return StepStatus::Running;
    }
    return StepStatus::Done;
}

} // namespace

ENGINE_SCENARIO_STEP("covered_tap", CoveredTap,
                     [](const engine::Json& arg, const engine::Json& step) -> engine::Result<void> {
                         if (auto text = engine::StepChecks::Text("covered_tap")(arg, step); text.HasError())
                             return text;
                         return engine::StepChecks::Numbers(step, "by", 2);
                     });
