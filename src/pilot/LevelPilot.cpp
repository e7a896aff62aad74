/*
 * Turns the level's present state into one frame of finger input. Each Tick finds the controls,
 * lets the win window and then the player's death end the frame, refreshes the threats, finishes a
 * running interact tap, and only then picks a target: a near lever, the next totem or the finish.
 * The target is chosen afresh from the totem index and the switches, so little is carried between
 * frames beyond the tap counter and two flags that latch after the last totem.
 */
#include "pilot/LevelPilot.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "gameplay/DeathZone.h"
#include "gameplay/EnemyController.h"
#include "gameplay/FinishText.h"
#include "gameplay/Switch.h"
#include "gameplay/Totem.h"
#include "gameplay/TotemManager.h"
#include "pilot/ChaserThreat.h"
#include "pilot/PilotDrive.h"
#include "engine/scenario/ScriptedFingers.h"
#include "ui/UIMgr.h"
#include "ui/UIWindowEntity.h"

#include <glm/geometric.hpp>

#include <vector>

using engine::ScriptedFingers;

namespace {

constexpr const char* TAP_FINGER = "pilot:tap";
constexpr const char* INTERACT_BUTTON = "ControllerWnd.interactButton";
// One-way levers this close along the path are worth the detour: gates they open are
// shortcuts the chasers do not know. After the last totem the pilot looks further.
constexpr float LEVER_DETOUR = 8.0f;
constexpr float LAST_LEVER_DETOUR = 14.0f;
// Where the pilot waits: by the altar (radius 1), not on it.
constexpr float FINISH_REACH = 2.5f;

bool WindowUp(const char* name) {
    UIWindowEntity* w = UIMgr::FindWindow(name);
    return w && w->Visible();
}

std::vector<pilot::Threat> AllThreats() {
    std::vector<pilot::Threat> out;
    for (EnemyController* e : engine::World::Current().FindAllComponents<EnemyController>())
        if (auto t = pilot::ThreatOf(*e)) out.push_back(*t);
    return out;
}

// Sums the legs between path corners, starting at the given point. An incomplete or empty path
// counts as 1e9, so a lever that cannot be reached loses to every detour limit.
float PathLength(glm::vec3 from, glm::vec3 to) {
    const engine::NavPath path = engine::NavMesh::CalculatePath(from, to);
    if (path.status != engine::NavPathStatus::Complete || path.corners.empty()) return 1e9f;
    float length = 0.0f;
    glm::vec3 at = from;
    for (const glm::vec3& c : path.corners) {
        length += pilot::Horizontal(at, c);
        at = c;
    }
    return length;
}

// One-way levers (not totems) not yet pulled, close to the player along the path.
Switch* NearLever(glm::vec3 feet, float detour) {
    Switch* best = nullptr;
    // Starting at the limit makes one comparison do both jobs: with a detour of 8, levers at 9 and
    // 8 are refused, and of 6 and 5 the one at 5 wins.
    float bestLength = detour;
    for (Switch* s : engine::World::Current().FindAllComponents<Switch>()) {
        if (dynamic_cast<Totem*>(s) || s->switchMode != SwitchMode::OneWay || s->HasTriggered()) continue;
        const float length = PathLength(feet, s->GetTransform()->Position());
        if (length < bestLength) {
            bestLength = length;
            best = s;
        }
    }
    return best;
}

} // namespace

void LevelPilot::Release() {
    pilot::ReleaseAll();
    ScriptedFingers::Release(TAP_FINGER);
    // Without this reset, the next Tick would go on with a tap whose finger is already up.
    tapFrames = 0;
}

bool LevelPilot::Tick(State& state, std::string& error) {
    pilot::Controls c;
    if (!pilot::FindControls(c, error)) return false;
    if (kind == Kind::PlayerLike) c.maxTurnRate = pilot::Perception::MAX_TURN_RATE;
    TotemManager* totems = TotemManager::Instance();
    if (!totems) {
        error = "expected a TotemManager in the level, found none";
        return false;
    }
    if (WindowUp("WinWnd")) {
        Release();
        state = State::Won;
        return true;
    }
    if (c.player->Dead()) {
        Release();
        state = State::Dead;
        return true;
    }
    state = State::Playing;
    // A player keeps looking and listening, whatever its fingers do.
    std::vector<pilot::Threat> threats;
    if (kind == Kind::PlayerLike) {
        engine::Transform* eye = c.player->CameraRoot() ? c.player->CameraRoot() : c.player->GetTransform();
        threats = perception.Update(engine::Time::GameTime(), eye->Position());
    } else {
        threats = AllThreats();
    }
    // The interact tap: down one frame, up the next, then a frame for the switch to report.
    if (tapFrames > 0) {
        // The press leaves the counter at 1. The next Tick lifts the finger and makes it 2, the
        // one after sets it to 0, and the third picks a target again. Choosing sooner could press
        // twice before the switch reports.
        if (tapFrames++ == 1)
            ScriptedFingers::Release(TAP_FINGER);
        else
            tapFrames = 0;
        return true;
    }
    // Checked after the tap, so a press already down is still lifted.
    if (standStill) {
        phase = "standing still";
        pilot::ReleaseAll();
        return true;
    }

    const glm::vec3 feet = c.player->GetTransform()->Position();
    // The index is -1 before the first totem, giving 0. In a sequence of 3, index 2 gives 3, which
    // fails both length tests below and leads to the last levers and the finish.
    const int next = totems->CurrentActiveIndex() + 1;
    engine::GameObject* target = nullptr;
    Switch* lever = nullptr;
    if (next < totems->SequenceLength() && (lever = NearLever(feet, LEVER_DETOUR))) {
        target = lever->GetGameObject();
        phase = "lever " + target->Path();
    } else if (next < totems->SequenceLength()) {
        for (Totem* t : engine::World::Current().FindAllComponents<Totem>(true))
            if (t->GetTotemIndex() == next) target = t->GetGameObject();
        phase = "totem " + std::to_string(next);
        if (!target) {
            error = "no totem with index " + std::to_string(next);
            return false;
        }
    } else {
        // Levers are chosen where the last totem stood; once pulled they drop out.
        lever = leversChosen ? nullptr : NearLever(feet, LAST_LEVER_DETOUR);
        if (lever) {
            target = lever->GetGameObject();
            phase = "lever " + target->Path();
        } else {
            // Latched once no lever is in range, so the walk to the finish is not broken off for
            // levers it passes.
            leversChosen = true;
            FinishText* finish = engine::World::Current().FindFirstComponent<FinishText>();
            if (!finish) {
                error = "expected the finish (FinishText) in the level, found none";
                return false;
            }
            target = finish->GetGameObject();
            phase = "finish";
            // This walk gets an empty threat list, so chasers do not bend it. Once it has arrived,
            // the flag keeps the pilot from walking again.
            if (!atFinish && !pilot::DriveTo(c, *target, FINISH_REACH, {})) return true;
            // At the finish: watch the doorway the chasers come through.
            atFinish = true;
            state = State::AtFinish;
            pilot::Walk(c, 0.0f);
            if (DeathZone* zone = engine::World::Current().FindFirstComponent<DeathZone>()) {
                float yaw, pitch;
                pilot::AimAngles(c, zone->GetTransform()->Position(), yaw, pitch);
                // Only the yaw is aimed at the zone; the pitch turn cancels the current target
                // pitch, so 10 asks for -10.
                pilot::Look(c, pilot::YawError(c, yaw), -c.player->TargetPitch());
            }
            return true;
        }
    }
    if (!pilot::DriveTo(c, *target, pilot::SWITCH_WALK_DISTANCE, threats)) return true;
    // While the button cannot be located the counter stays 0, and the next Tick tries again.
    if (auto at = ScriptedFingers::ElementCentre(INTERACT_BUTTON); at.Ok()) {
        ScriptedFingers::Press(TAP_FINGER, *at);
        tapFrames = 1;
    }
    return true;
}
