/*
 * Turns "go there" and "look there" into small finger movements on the stick and the look pad, one
 * frame at a time. DriveTo picks a waypoint, bends the heading away from threats, converts it to
 * yaw and pitch errors and hands these to Look and Walk. No route is stored: each call works from
 * the player's current position, and what lasts between frames is the state of the two named
 * fingers. A finger must be pressed in one frame before it can drag in a later one, so the
 * functions have to be called every frame until the goal is reached.
 */
#include "pilot/PilotDrive.h"

#include "controls/EulerAngles.h"
#include "controls/LookDelta.h"
#include "controls/MoveStick.h"
#include "controls/StickMath.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "gameplay/Switch.h"
#include "engine/scenario/ScriptedFingers.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

using engine::ScriptedFingers;

namespace pilot {
namespace {

constexpr const char* STICK_FINGER = "pilot:stick";
constexpr const char* LOOK_FINGER = "pilot:look";
// The most the look finger moves in one frame, pixels (24 degrees at the default sensitivity).
constexpr float MAX_LOOK_PIXELS = 120.0f;

glm::vec2 AreaCentre(engine::Component& c) {
    const auto* rect = c.GetComponent<engine::RectTransform>();
    return rect ? engine::UIScreen::Rect(*rect).Center() : glm::vec2(0.0f);
}

// True when a body as wide as the player walks straight from feet to goal without touching
// a solid collider (triggers do not count).
bool ClearLine(glm::vec3 feet, glm::vec3 goal, float stopShort) {
    glm::vec3 d = goal - feet;
    d.y = 0.0f;
    // The last stopShort units are left untested, so that a goal with a solid collider of its own
    // does not block the line to itself.
    const float length = glm::length(d) - stopShort;
    if (length <= 0.0f) return true;
    // Safe from a zero vector: when feet and goal coincide, the length test above has already
    // returned.
    d = glm::normalize(d);
    const glm::vec3 side(d.z, 0.0f, -d.x);
    // Three parallel rays, 0.5 above the feet, cover a body 0.9 wide; a single centre ray would
    // miss a corner that catches a shoulder.
    for (float offset : {-0.45f, 0.0f, 0.45f}) {
        engine::RaycastHit hit;
        const glm::vec3 from = feet + glm::vec3(0, 0.5f, 0) + side * offset;
        if (engine::Physics::Raycast(from, d, hit, length, engine::Physics::DEFAULT_RAYCAST_LAYERS,
                                     engine::QueryTriggerInteraction::Ignore))
            return false;
    }
    return true;
}

// Where to head next: the goal when the line is clear, else the next corner of the path.
glm::vec3 NextWaypoint(glm::vec3 feet, glm::vec3 goal, float stopShort) {
    // The straight line is tried before the baked surface, which knows nothing of a gate opened in
    // play. Corners within 0.4 of the feet are skipped, since the path starts at the player and
    // such a corner gives no useful direction. Without a usable corner the pilot heads straight
    // for the goal.
    if (ClearLine(feet, goal, stopShort)) return goal;
    const engine::NavPath path = engine::NavMesh::CalculatePath(feet, goal);
    if (path.status != engine::NavPathStatus::Invalid)
        for (const glm::vec3& corner : path.corners)
            if (Horizontal(feet, corner) > 0.4f) return corner;
    return goal;
}

// The heading away from threats close by: each pushes in proportion to how near it is; one
// far behind the way ahead pushes less.
glm::vec2 Steer(glm::vec3 feet, glm::vec2 heading, const std::vector<Threat>& threats) {
    glm::vec2 push(0.0f);
    for (const Threat& t : threats) {
        glm::vec2 away(feet.x - t.position.x, feet.z - t.position.z);
        const float d = glm::length(away);
        // Beyond its radius a threat has no effect; one at the player's own spot gives no
        // direction and would divide by zero.
        if (d >= t.radius || d < 1e-3f) continue;
        away /= d;
        const float ahead = -glm::dot(away, heading); // 1: straight ahead, -1: behind
        // The push grows from 0 at the edge of the radius towards the full factor at the centre.
        // With radius 10 and distance 5, a threat ahead weighs 0.5 * 2.5 = 1.25 and can outweigh
        // the heading, whose length is 1; one behind weighs 0.5 * 0.6 = 0.3.
        const float weight = (t.radius - d) / t.radius * (ahead > -0.3f ? 2.5f : 0.6f);
        push += away * weight;
    }
    const glm::vec2 wanted = heading + push;
    // When the pushes cancel the heading out, no direction is left to normalize, so the old
    // heading stands.
    return glm::length(wanted) > 1e-3f ? glm::normalize(wanted) : heading;
}

} // namespace

bool FindControls(Controls& c, std::string& error) {
    engine::World& world = engine::World::Current();
    engine::GameObject* p = world.FindTagged("Player");
    c.player = p ? p->GetComponent<PlayerController>() : nullptr;
    c.stick = world.FindFirstComponent<MoveStick>();
    c.look = world.FindFirstComponent<LookDelta>();
    if (!c.player)
        error = "expected a live PlayerController on the object tagged \"Player\", found none";
    else if (!c.stick)
        error = "expected a live MoveStick (the control window), found none";
    else if (!c.look)
        error = "expected a live LookDelta (the control window), found none";
    return c.player && c.stick && c.look;
}

void ReleaseAll() {
    ScriptedFingers::Release(STICK_FINGER);
    ScriptedFingers::Release(LOOK_FINGER);
}

float Horizontal(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(b.x - a.x, b.z - a.z)); }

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

void AimAngles(const Controls& c, glm::vec3 aim, float& yaw, float& pitch) {
    const glm::vec3 eye =
        c.player->CameraRoot() ? c.player->CameraRoot()->Position() : c.player->GetTransform()->Position();
    const glm::vec3 d = aim - eye;
    // Yaw 0 looks along +z and 90 along +x; a target below the eye gives a positive pitch.
    yaw = glm::degrees(std::atan2(d.x, d.z));
    pitch = glm::degrees(std::atan2(-d.y, glm::length(glm::vec2(d.x, d.z))));
}

float YawError(const Controls& c, float wanted) { return EulerAngles::SignedAngle(wanted - c.player->TargetYaw()); }

// Converts degrees to pixels by undoing the player's own sensitivity and inversion settings, so
// the same error turns the view equally far whatever these are. A sensitivity of zero or less
// cannot turn the view and would break the division.
void Look(const Controls& c, float yawError, float pitchError) {
    const float degreesPerPixel = c.player->mouseSensitivity * StickMath::LOOK_DELTA_SCALE;
    if (degreesPerPixel <= 0.0f) return;
    const float ySign = c.player->invertY ? 1.0f : -1.0f;
    if (c.maxTurnRate > 0.0f) {
        // At 180 degrees per second and a frame of 1/60 s, at most 3 degrees per axis are asked
        // for.
        const float most = c.maxTurnRate * engine::Time::DeltaTime();
        yawError = std::clamp(yawError, -most, most);
        pitchError = std::clamp(pitchError, -most, most);
    }
    glm::vec2 px(yawError / degreesPerPixel, pitchError / (degreesPerPixel * ySign));
    // What the limit cuts off is made up in later frames, as the caller measures the error anew.
    // At 24 degrees a frame, a 90 degree turn takes four frames.
    px = glm::clamp(px, glm::vec2(-MAX_LOOK_PIXELS), glm::vec2(MAX_LOOK_PIXELS));
    if (std::fabs(px.x) < 0.01f && std::fabs(px.y) < 0.01f) return;
    if (!ScriptedFingers::Held(LOOK_FINGER)) {
        ScriptedFingers::Press(LOOK_FINGER, AreaCentre(*c.look));
        return; // the press itself turns nothing; drag from the next frame
    }
    ScriptedFingers::Move(LOOK_FINGER, px);
}

void Walk(const Controls& c, float forward) {
    if (forward <= 0.0f) {
        ScriptedFingers::Release(STICK_FINGER);
        return;
    }
    // The press only sets the thumb down at the centre; the push starts with the next call.
    if (!ScriptedFingers::Held(STICK_FINGER)) {
        ScriptedFingers::Press(STICK_FINGER, AreaCentre(*c.stick));
        return;
    }
    const glm::vec2 home = AreaCentre(*c.stick);
    const glm::vec2 wanted = home + glm::vec2(0.0f, forward * c.stick->MaxRadius());
    const glm::vec2 now = *ScriptedFingers::Position(STICK_FINGER);
    // Move takes a step relative to where the finger is, so the difference to the wanted place is
    // sent; sending the full offset each frame would drag the thumb ever further out.
    if (glm::distance(now, wanted) > 0.01f) ScriptedFingers::Move(STICK_FINGER, wanted - now);
}

bool DriveTo(const Controls& c, engine::GameObject& target, float reach, const std::vector<Threat>& threats) {
    Switch* sw = target.GetComponent<Switch>();
    const glm::vec3 feet = c.player->GetTransform()->Position();
    const glm::vec3 goal = target.GetTransform()->Position();
    const float distance = Horizontal(feet, goal);
    // Being near a switch is not enough: with reach 3 it must be within 3.5 units and also be what
    // the player would operate now.
    if (sw ? distance <= reach + 0.5f && c.player->CurrentInteractable() == sw : distance <= reach) {
        ReleaseAll();
        return true;
    }

    // Head for the next corner of the path; near a switch, straight at it.
    const bool closing = sw && distance <= reach + 1.5f;
    const glm::vec3 next = closing ? goal : NextWaypoint(feet, goal, sw ? 1.0f : 0.0f);
    glm::vec2 heading(next.x - feet.x, next.z - feet.z);
    // When the waypoint lies right under the feet there is no direction to take, so +z stands in
    // and normalize never sees a zero vector.
    heading = glm::length(heading) > 1e-3f ? glm::normalize(heading) : glm::vec2(0.0f, 1.0f);
    // On the last stretch to a switch threats are ignored, because a bent heading would pull the
    // crosshair off it.
    if (!closing) heading = Steer(feet, heading, threats);
    float wantedYaw = glm::degrees(std::atan2(heading.x, heading.y));
    float wantedPitch = 0.0f;
    // Within 8 units the pitch already settles on the switch, while the yaw keeps following the
    // path until the pilot is closing in.
    if (sw && distance < 8.0f) {
        float aimYaw;
        AimAngles(c, AimPoint(target), aimYaw, wantedPitch);
        if (closing) wantedYaw = aimYaw;
    }
    const float yawError = YawError(c, wantedYaw);
    Look(c, yawError, wantedPitch - c.player->TargetPitch());

    // Walking follows the view, so a large error must be turned off first: 20 degrees walks at
    // full push, 40 at 0.4, and 70 stands and turns.
    float forward = std::fabs(yawError) < 25.0f ? 1.0f : std::fabs(yawError) < 60.0f ? 0.4f : 0.0f;
    // Within reach but not done means a switch not yet under the crosshair, so the pilot stands
    // and only aims. Before that it slows down: with reach 3, distance 5 gives full push, 4 gives
    // 0.5, and 3.5 gives the floor of 0.35, which keeps it from creeping.
    if (distance <= reach)
        forward = 0.0f;
    else if (sw)
        forward = std::min(forward, std::max(0.35f, (distance - reach) / 2.0f));
    Walk(c, forward);
    return false;
}

} // namespace pilot
