/*
 * Plays the level through the touch controls: the steps walk_to and face steer one finger on the
 * stick and one on the look pad. Each call looks up the controls and target afresh through
 * Prepare, works out the angle errors, and lets Look and Walk turn them into finger moves. Between
 * calls only the fingers held in ScriptedFingers carry the pilot's state. Each exit with Done or
 * Failed calls ReleaseAll, so the next step starts with both fingers up.
 */
#include "gameplay/pilot/Pilot.h"

#include "controls/EulerAngles.h"
#include "controls/LookDelta.h"
#include "controls/MoveStick.h"
#include "controls/StickMath.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Switch.h"
#include "gameplay/Totem.h"
#include "gameplay/pilot/ScriptedFingers.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using engine::StepContext;
using engine::StepStatus;

constexpr const char* STICK_FINGER = "pilot:stick";
constexpr const char* LOOK_FINGER = "pilot:look";
// The most the look finger moves in one frame, pixels (24 degrees at the default sensitivity).
constexpr float MAX_LOOK_PIXELS = 120.0f;
// How close to a switch the pilot walks before it only aims (interactDistance is 5).
constexpr float SWITCH_WALK_DISTANCE = 3.0f;

std::string Fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Height is left out, so a target above or below the player counts as reached once the ground
// distance is short enough.
float Horizontal(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(b.x - a.x, b.z - a.z)); }

// Where to look at a target: the centre of its collider, else its position.
glm::vec3 AimPoint(engine::GameObject& target) {
    if (auto* c = target.GetComponent<engine::Collider>()) {
        glm::vec3 centre;
        glm::quat rotation;
        engine::ShapeDesc shape;
        c->WorldPose(centre, rotation, shape);
        return centre;
    }
    return target.GetTransform()->Position();
}

// Raw pointers, filled again on each step call and not kept across frames, so an object destroyed
// in between is not used.
struct Controls {
    PlayerController* player = nullptr;
    MoveStick* stick = nullptr;
    LookDelta* look = nullptr;
};

bool FindControls(Controls& c, std::string& error) {
    engine::World& world = engine::World::Current();
    engine::GameObject* p = world.FindWithTag("Player");
    c.player = p ? p->GetComponent<PlayerController>() : nullptr;
    c.stick = world.FindObjectOfType<MoveStick>();
    c.look = world.FindObjectOfType<LookDelta>();
    if (!c.player) error = "expected a live PlayerController on the object tagged \"Player\", found none";
    else if (!c.stick) error = "expected a live MoveStick (the control window), found none";
    else if (!c.look) error = "expected a live LookDelta (the control window), found none";
    return c.player && c.stick && c.look;
}

glm::vec2 AreaCentre(engine::Component& c) {
    const auto* rect = c.GetComponent<engine::RectTransform>();
    return rect ? engine::UIScreen::Rect(*rect).Center() : glm::vec2(0.0f);
}

void ReleaseAll() {
    ScriptedFingers::Release(STICK_FINGER);
    ScriptedFingers::Release(LOOK_FINGER);
}

// Turns the view by dragging the look pad by what the errors (degrees) ask for.
void Look(const Controls& c, float yawError, float pitchError) {
    // At 0.2 degrees per pixel, a 90 degree error asks for 450 pixels and is cut to 120, which is
    // 24 degrees. Three such drags leave 18 degrees, or 90 pixels, for the fourth.
    const float degreesPerPixel = c.player->mouseSensitivity * StickMath::LOOK_DELTA_SCALE;
    // Without sensitivity no drag can turn the view, and the division below would be by zero.
    if (degreesPerPixel <= 0.0f) return;
    // Positive pitch looks down (see AimAngles), so without invertY a view that must drop 10
    // degrees needs a drag of 50 pixels downwards at 0.2 degrees per pixel.
    const float ySign = c.player->invertY ? 1.0f : -1.0f;
    glm::vec2 px(yawError / degreesPerPixel, pitchError / (degreesPerPixel * ySign));
    px = glm::clamp(px, glm::vec2(-MAX_LOOK_PIXELS), glm::vec2(MAX_LOOK_PIXELS));
    if (std::fabs(px.x) < 0.01f && std::fabs(px.y) < 0.01f) return;
    if (!ScriptedFingers::Held(LOOK_FINGER)) {
        ScriptedFingers::Press(LOOK_FINGER, AreaCentre(*c.look));
        return;  // the press itself turns nothing; drag from the next frame
    }
    ScriptedFingers::Move(LOOK_FINGER, px);
}

// Holds the stick at `forward` (0..1) straight up from where the finger went down.
void Walk(const Controls& c, float forward) {
    if (forward <= 0.0f) {
        ScriptedFingers::Release(STICK_FINGER);
        return;
    }
    // The first call only puts the finger down at the centre of the stick's area; the push follows
    // on the next call.
    if (!ScriptedFingers::Held(STICK_FINGER)) {
        ScriptedFingers::Press(STICK_FINGER, AreaCentre(*c.stick));
        return;
    }
    // The press was made at this same centre, so the distance from it is the stick's deflection:
    // 0.4 with a radius of 100 pixels means 40 pixels up. Moving by the difference to a fixed goal
    // keeps small errors from adding up.
    const glm::vec2 home = AreaCentre(*c.stick);
    const glm::vec2 wanted = home + glm::vec2(0.0f, forward * c.stick->MaxRadius());
    // Needs a held finger, which the check above ensures.
    const glm::vec2 now = *ScriptedFingers::Position(STICK_FINGER);
    if (glm::distance(now, wanted) > 0.01f) ScriptedFingers::Move(STICK_FINGER, wanted - now);
}

// Yaw and pitch (degrees) that put the crosshair on `aim` from the camera root.
void AimAngles(const Controls& c, glm::vec3 aim, float& yaw, float& pitch) {
    const glm::vec3 eye = c.player->CameraRoot() ? c.player->CameraRoot()->Position() : c.player->GetTransform()->Position();
    const glm::vec3 d = aim - eye;
    // Yaw 0 looks along +z and 90 along +x. An aim point 3 units ahead and 1 below the eye gives
    // pitch atan2(1, 3), about 18.4 degrees.
    yaw = glm::degrees(std::atan2(d.x, d.z));
    pitch = glm::degrees(std::atan2(-d.y, glm::length(glm::vec2(d.x, d.z))));
}

// True when a body as wide as the player walks straight from feet to goal without touching
// a solid collider (triggers do not count). A gate opened during play is not in the baked
// navigation surface, so straight lines are tried first.
bool ClearLine(glm::vec3 feet, glm::vec3 goal, float stopShort) {
    glm::vec3 d = goal - feet;
    d.y = 0.0f;
    // stopShort takes the end of the line out of the test; WalkTo uses it so that a switch's own
    // collider does not block the way to it.
    const float length = glm::length(d) - stopShort;
    // Also catches start and goal at the same spot, before a zero vector would be normalized.
    if (length <= 0.0f) return true;
    d = glm::normalize(d);
    const glm::vec3 side(d.z, 0.0f, -d.x);
    // Three parallel rays, half a unit above the feet, cover a strip 0.9 units wide. One hit is
    // enough to refuse the line.
    for (float offset : {-0.45f, 0.0f, 0.45f}) {
        engine::RaycastHit hit;
        const glm::vec3 from = feet + glm::vec3(0, 0.5f, 0) + side * offset;
        if (engine::Physics::Raycast(from, d, hit, length, engine::Physics::DEFAULT_RAYCAST_LAYERS,
                                     engine::QueryTriggerInteraction::Ignore))
            return false;
    }
    return true;
}

// Headings of 170 and -170 differ by 340 as plain numbers but lie only 20 degrees apart, so the
// difference is folded before callers compare its size with their limits.
float YawError(const Controls& c, float wanted) { return EulerAngles::SignedAngle(wanted - c.player->TargetYaw()); }

// Runs at the start of each call, not just the first, so a death, a hidden target or a timeout
// ends a step midway. On false, ctx.error holds the reason and the caller must lift the fingers.
bool Prepare(StepContext& ctx, const char* step, Controls& c, engine::GameObject*& target, double defaultTimeout) {
    if (!ctx.arg.is_string()) {
        ctx.error = std::string("\"") + step + "\" takes a target: an object path, \"Class.field\" or \"Class#N\"";
        return false;
    }
    const std::string name = ctx.arg.get<std::string>();
    if (!FindControls(c, ctx.error)) return false;
    target = Pilot::ResolveTarget(name, ctx.error);
    if (!target) return false;
    if (!target->ActiveInHierarchy()) {
        ctx.error = std::string(step) + " " + name + ": expected it in the level, found it hidden";
        return false;
    }
    if (c.player->Dead()) {
        ctx.error = std::string(step) + " " + name + ": expected the player alive, found it dead (caught by a chaser)";
        return false;
    }
    // A "timeout" in the step replaces the default, which is 60 seconds for walk_to and 10 for
    // face.
    const double timeout = ctx.step.value("timeout", defaultTimeout);
    if (engine::Time::GameTime() - ctx.startTime > timeout) {
        ctx.error = std::string(step) + " " + name + ": timed out after " + Fixed(static_cast<float>(timeout)) +
                    " s, " + Fixed(Horizontal(c.player->GetTransform()->Position(), target->GetTransform()->Position())) +
                    " units away";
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
    Switch* sw = target->GetComponent<Switch>();
    const glm::vec3 feet = c.player->GetTransform()->Position();
    const glm::vec3 goal = target->GetTransform()->Position();
    const glm::vec3 aim = AimPoint(*target);
    const float distance = Horizontal(feet, goal);
    const float reach = ctx.step.value("reach", sw ? SWITCH_WALK_DISTANCE : 1.0f);

    // Being near is not enough for a switch: the player must also have it as the current
    // interactable, or pressing the button would not operate it. The extra 0.5 lets the step
    // finish slightly before the stopping distance.
    if (sw && distance <= reach + 0.5f && c.player->CurrentInteractable() == sw) {
        ReleaseAll();
        return StepStatus::Done;
    }
    if (!sw && distance <= reach) {
        ReleaseAll();
        return StepStatus::Done;
    }

    // Head for the next corner of the path; near a switch, straight at it.
    glm::vec3 next = goal;
    // With the default reach of 3, a switch within 4.5 units is approached directly. Farther off,
    // the path is asked for only when the straight line is blocked, and if it is invalid the goal
    // itself stays the heading.
    if (!(sw && distance <= reach + 1.5f) && !ClearLine(feet, goal, sw ? 1.0f : 0.0f)) {
        const engine::NavPath path = engine::NavMesh::CalculatePath(feet, goal);
        if (path.status != engine::NavPathStatus::Invalid)
            for (const glm::vec3& corner : path.corners)
                if (Horizontal(feet, corner) > 0.4f) {
                    // Takes the first corner more than 0.4 units away. A closer one, such as a
                    // corner at the feet, gives a heading that swings wildly with tiny movements.
                    // If no corner is far enough, the goal is kept.
                    next = corner;
                    break;
                }
    }
    float wantedYaw = glm::degrees(std::atan2(next.x - feet.x, next.z - feet.z));
    float wantedPitch = 0.0f;
    // The pitch is set from 8 units on, so the view is already level with the switch on arrival.
    // The yaw follows the path until 4.5 units, since turning to the switch sooner could steer the
    // player off a bend.
    if (sw && distance < 8.0f) {
        float aimYaw;
        AimAngles(c, aim, aimYaw, wantedPitch);
        if (distance <= reach + 1.5f) wantedYaw = aimYaw;
    }
    const float yawError = YawError(c, wantedYaw);
    Look(c, yawError, wantedPitch - c.player->TargetPitch());

    const bool arrived = distance <= reach;
    // Below 25 degrees of error it walks at full push, below 60 at 0.4, and beyond that it turns
    // on the spot, so it does not walk far in a wrong direction.
    float forward = std::fabs(yawError) < 25.0f ? 1.0f : std::fabs(yawError) < 60.0f ? 0.4f : 0.0f;
    // A player in reach whose crosshair is not yet on the switch stands still while Look goes on
    // turning in later calls.
    if (arrived) forward = 0.0f;
    else if (sw) forward = std::min(forward, std::max(0.35f, (distance - reach) / 2.0f));
    // For a switch the push has been eased by distance: with reach 3 it is full from 5 units, 0.5
    // at 4, and at 3.2 the computed 0.1 is raised to 0.35 so the player does not stall. A lower
    // limit from the yaw error still wins.
    Walk(c, forward);
    return StepStatus::Running;
}

StepStatus Face(StepContext& ctx) {
    Controls c;
    engine::GameObject* target = nullptr;
    if (!Prepare(ctx, "face", c, target, 10.0)) {
        ReleaseAll();
        return StepStatus::Failed;
    }
    // Facing is done standing, so a stick finger left down is lifted before the angles are
    // measured.
    ScriptedFingers::Release(STICK_FINGER);
    float yaw, pitch;
    AimAngles(c, AimPoint(*target), yaw, pitch);
    const float yawError = YawError(c, yaw);
    const float pitchError = pitch - c.player->TargetPitch();
    Switch* sw = target->GetComponent<Switch>();
    // Either both errors are under 1.5 degrees or the switch is already the current interactable,
    // which can happen well off the centre of a large collider.
    const bool onTarget = (std::fabs(yawError) < 1.5f && std::fabs(pitchError) < 1.5f) ||
                          (sw && c.player->CurrentInteractable() == sw);
    // The first call does not finish the step, even if the view is already on target.
    if (onTarget && ctx.frames > 0) {
        ReleaseAll();
        return StepStatus::Done;
    }
    Look(c, yawError, pitchError);
    return StepStatus::Running;
}

}  // namespace

engine::GameObject* Pilot::ResolveTarget(const std::string& target, std::string& error) {
    const size_t hash = target.find('#');
    // Only a name with '#' and no '/' is handled here: "Totem#3" is, while a path such as
    // "Level/Door#2" goes to the engine's own lookup.
    if (hash == std::string::npos || target.find('/') != std::string::npos) return engine::ResolveTarget(target, error);
    const std::string cls = target.substr(0, hash);
    char* end = nullptr;
    const long n = std::strtol(target.c_str() + hash + 1, &end, 10);
    // Refuses a missing number ("Totem#"), trailing characters ("Totem#3a") and negative values.
    if (end == target.c_str() + hash + 1 || *end != '\0' || n < 0) {
        error = "expected \"Class#N\" with a number N, found '" + target + "'";
        return nullptr;
    }
    engine::World& world = engine::World::Current();
    // For totems N is the index in the sequence, not the place in the search result, so "Totem#3"
    // means the same totem however the world lists them.
    if (cls == "Totem") {
        for (Totem* t : world.FindObjectsOfType<Totem>(true))
            if (t->GetTotemIndex() == n) return t->GetGameObject();
        error = "no totem with index " + std::to_string(n);
        return nullptr;
    }
    const engine::TypeInfo* type = engine::TypeRegistry::Find(cls);
    if (!type || type->kind != engine::TypeKind::Component) {
        error = "no component class '" + cls + "'";
        return nullptr;
    }
    // For other component classes N counts from 0 in the order the world returns them.
    const auto all = world.FindObjectsOfType(*type, true);
    if (static_cast<size_t>(n) >= all.size()) {
        error = "expected a " + cls + " #" + std::to_string(n) + ", found " + std::to_string(all.size());
        return nullptr;
    }
    return all[static_cast<size_t>(n)]->GetGameObject();
}

// The names registered here are what a scenario writes; the same names passed to Prepare serve its
// error messages, so change them together.
ENGINE_SCENARIO_STEP("walk_to", WalkTo, engine::StepChecks::Text("walk_to"));
ENGINE_SCENARIO_STEP("face", Face, engine::StepChecks::Text("face"));
