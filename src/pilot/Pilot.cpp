/*
 * Implements the two scenario steps that walk the player to a target or turn its view onto one.
 * Both step functions run once a frame and keep nothing between calls: Prepare finds the controls
 * and the target again and checks that the step may go on, then the shared drive functions move
 * the scripted fingers a little further. A step answers Running until its goal is met, and both
 * fingers are lifted on success and on failure alike. ResolveTarget turns the target text into an
 * object, and the registrations at the end tie each step name to its function and its load-time
 * check.
 */
#include "pilot/Pilot.h"

#include "pilot/PilotDrive.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scenario/Scenario.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Switch.h"
#include "gameplay/Totem.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdio>

namespace {

using engine::StepContext;
using engine::StepStatus;
using namespace pilot;

std::string Fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The checks run in order and the first that fails writes the error, so a dead player is reported
// as dead even when the time has run out too. It does not lift the fingers itself: a caller that
// gets false must do so, or the stick would stay pushed after the step failed.
bool Prepare(StepContext& ctx, const char* step, Controls& c, engine::GameObject*& target, double defaultTimeout) {
    if (!ctx.arg.is_string()) {
        ctx.error = std::string("\"") + step + "\" takes a target: an object path, \"Class.field\" or \"Class#N\"";
        return false;
    }
    const std::string name = ctx.arg.get<std::string>();
    if (!FindControls(c, ctx.error)) return false;
    target = Pilot::ResolveTarget(name, ctx.error);
    if (!target) return false;
    if (!target->ActiveInTree()) {
        ctx.error = std::string(step) + " " + name + ": expected it in the level, found it hidden";
        return false;
    }
    if (c.player->Dead()) {
        ctx.error = std::string(step) + " " + name + ": expected the player alive, found it dead (caught by a chaser)";
        return false;
    }
    // The limit counts game time from the start of the step, and only going past it fails: with
    // 60, a step at exactly 60.0 s still runs.
    const double timeout = ctx.step.value("timeout", defaultTimeout);
    if (engine::Time::GameTime() - ctx.startTime > timeout) {
        ctx.error =
            std::string(step) + " " + name + ": timed out after " + Fixed(static_cast<float>(timeout)) + " s, " +
            Fixed(Horizontal(c.player->GetTransform()->Position(), target->GetTransform()->Position())) + " units away";
        return false;
    }
    return true;
}

StepStatus WalkTo(StepContext& ctx) {
    Controls c;
    engine::GameObject* target = nullptr;
    if (!Prepare(ctx, "walk_to", c, target, 60.0)) {
        ReleaseAll();
        return StepStatus::Failed;
    }
    // A switch gets the longer default because the player operates it from a distance through the
    // crosshair, while another object is simply walked up to.
    const float reach = ctx.step.value("reach", target->GetComponent<Switch>() ? SWITCH_WALK_DISTANCE : 1.0f);
    return DriveTo(c, *target, reach) ? StepStatus::Done : StepStatus::Running;
}

StepStatus Face(StepContext& ctx) {
    Controls c;
    engine::GameObject* target = nullptr;
    if (!Prepare(ctx, "face", c, target, 10.0)) {
        ReleaseAll();
        return StepStatus::Failed;
    }
    // Lifts only the stick finger, so the player stands still while the look finger keeps its
    // drag.
    Walk(c, 0.0f);
    float yaw, pitch;
    AimAngles(c, AimPoint(*target), yaw, pitch);
    const float yawError = YawError(c, yaw);
    const float pitchError = pitch - c.player->TargetPitch();
    Switch* sw = target->GetComponent<Switch>();
    // Both angles must be within 1.5 degrees, but a switch the player could already operate counts
    // as well, even if the view is further from its centre.
    const bool onTarget =
        (std::fabs(yawError) < 1.5f && std::fabs(pitchError) < 1.5f) || (sw && c.player->CurrentInteractable() == sw);
    // The step cannot finish on its frame 0, even when the view already points at the target.
    if (onTarget && ctx.frames > 0) {
        ReleaseAll();
        return StepStatus::Done;
    }
    Look(c, yawError, pitchError);
    return StepStatus::Running;
}

} // namespace

// Hidden objects are not turned down here; Prepare tests for that afterwards and can then name the
// target in its error.
engine::GameObject* Pilot::ResolveTarget(const std::string& target, std::string& error) {
    const size_t hash = target.find('#');
    // A '/' marks an object path, so a '#' inside a path belongs to an object's name and is not
    // read as an index.
    if (hash == std::string::npos || target.find('/') != std::string::npos) {
        auto resolved = engine::ResolveTarget(target);
        if (resolved.HasError()) {
            error = resolved.Error();
            return nullptr;
        }
        return *resolved;
    }
    const std::string cls = target.substr(0, hash);
    char* end = nullptr;
    const long n = std::strtol(target.c_str() + hash + 1, &end, 10);
    // Rejects a missing number ("Totem#"), trailing text ("Totem#3x") and a negative one; the sign
    // test must come before the cast to size_t below, which would turn -1 into a huge index.
    if (end == target.c_str() + hash + 1 || *end != '\0' || n < 0) {
        error = "expected \"Class#N\" with a number N, found '" + target + "'";
        return nullptr;
    }
    engine::World& world = engine::World::Current();
    // Totems are matched by their own index and not by their place in the list, so "Totem#2" stays
    // the same totem when the hierarchy order changes.
    if (cls == "Totem") {
        for (Totem* t : world.FindAllComponents<Totem>(true))
            if (t->GetTotemIndex() == n) return t->GetGameObject();
        error = "no totem with index " + std::to_string(n);
        return nullptr;
    }
    const engine::TypeInfo* type = engine::TypeRegistry::Find(cls);
    if (!type || type->kind != engine::TypeKind::Component) {
        error = "no component class '" + cls + "'";
        return nullptr;
    }
    const auto all = world.FindAllComponents(*type, true);
    if (static_cast<size_t>(n) >= all.size()) {
        error = "expected a " + cls + " #" + std::to_string(n) + ", found " + std::to_string(all.size());
        return nullptr;
    }
    return all[static_cast<size_t>(n)]->GetGameObject();
}

// A target, and a time-out (and for walk_to a reach) in numbers, checked when the script loads.
engine::StepCheck TargetAndLimits(const char* step) {
    // The returned check may run after this function has ended, so it captures the pointer by
    // value; the registrations below pass string literals, which live for the whole run.
    return [step](const engine::Json& arg, const engine::Json& s) -> engine::Result<void> {
        if (auto text = engine::StepChecks::Text(step)(arg, s); text.HasError()) return text;
        if (auto timeout = engine::StepChecks::Number(s, "timeout", 0); timeout.HasError()) return timeout;
        return engine::StepChecks::Number(s, "reach", 0);
    };
}

ENGINE_SCENARIO_STEP("walk_to", WalkTo, TargetAndLimits("walk_to"));
ENGINE_SCENARIO_STEP("face", Face, TargetAndLimits("face"));
