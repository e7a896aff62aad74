/*
 * Gives each test a fresh world that moves on when the test runs frames, with window and
 * target-point state cleared first. SetUp fills that world through the same helpers the tests call
 * later: Load turns JSON into attached objects, Static adds fixed boxes. Player and Chaser build
 * their object unattached, set its fields and attach it last, so component hooks find the finished
 * setup. Time then passes through Frames, Seconds or RunUntil, and assertions read the components
 * or the captured log.
 */
#pragma once
// A headless level for gameplay tests: a static floor, the in-level window group (control,
// fail and win windows), and builders for the player, chasers, switches and totems.
#include "engine/content/ObjectLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "gameplay/BroPointTrigger.h"
#include "gameplay/EnemyController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Switch.h"
#include "support/TestWorld.h"
#include "ui/UIMgr.h"
#include "ui/windows/ControllerWnd.h"
#include "ui/windows/FailWnd.h"
#include "ui/windows/WinWnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gameplay_test {

// Seconds divides by this step to get a frame count, so it has to match the step the test world
// advances by.
inline constexpr float kDt = 1.0f / 60.0f;

// The in-level group: control window (with a crosshair and an interaction panel), fail and win.
inline const char* kGroup = R"({"name":"InGameGroup","components":[{"type":"Canvas"},{"type":"InGameGroup",
  "OpenWindowArr":[{"ref":"ctrl"}]}],
  "children":[
    {"name":"ControllerWnd","id":"ctrl","components":[{"type":"ControllerWnd","controlsTemplate":"",
      "crosshair":{"ref":"cross"},"interactionPanel":{"ref":"panel"}}],
     "children":[{"name":"Crosshair","id":"cross","components":[{"type":"RectTransform"},{"type":"Image"}]},
                 {"name":"InteractionPanel","id":"panel"}]},
    {"name":"FailWnd","components":[{"type":"FailWnd"}]},
    {"name":"WinWnd","components":[{"type":"WinWnd"}]}]})";

class GameplayTest : public ::testing::Test {
protected:
    test::TestWorld t;
    // Bound to a member of t, so t must stay declared above it: members are initialised in
    // declaration order.
    engine::World& world = *t.world;

    void SetUp() override {
        // The window registry and the target list are static and outlive the fixture, so entries
        // of an earlier test would otherwise show up here.
        UIMgr::Clear();
        BroPointTrigger::targetList.clear();
        Load(kGroup);
        // Half of the height 1 lies above the centre at -0.5, so the top is at y 0 and feet
        // positions can use y 0.
        Static("Floor", {0, -0.5f, 0}, {60, 1, 60});
    }
    void TearDown() override { UIMgr::Clear(); }

    engine::GameObject* Load(const char* json) {
        engine::ObjectLoader loader("test");
        engine::GameObject* go = loader.Build(engine::Json::parse(json), nullptr);
        // References such as the group's "ctrl" name objects built further down the tree, so they
        // are resolved after the whole tree exists and before it is attached.
        loader.Resolve();
        world.Attach(go, nullptr);
        return go;
    }
    engine::GameObject* Static(const std::string& name, glm::vec3 centre, glm::vec3 size) {
        engine::GameObject* g = world.CreateGameObject(name);
        g->GetTransform()->SetPosition(centre);
        auto* c = g->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsStatic(true);
        return g;
    }

    // The player at feet position `at`, facing +Z, camera root 1.6 up; configure runs before
    // its hooks (set fields there).
    PlayerController* Player(glm::vec3 at, bool withCameraRoot = true,
                             const std::function<void(PlayerController&)>& configure = {}) {
        engine::GameObject* go = world.CreateUnattached("Player", nullptr);
        go->SetTag("Player");
        go->GetTransform()->SetPosition(at);
        auto* cc = go->AddComponent<engine::CharacterController>();
        cc->SetCenter({0, 1, 0});
        cc->SetRadius(0.4f);
        go->AddComponent<engine::PlayerInput>();
        engine::GameObject* root = world.CreateUnattached("CameraRoot", go);
        root->GetTransform()->SetLocalPosition({0, 1.6f, 0});
        auto* pc = go->AddComponent<PlayerController>();
        // The child object exists either way; without the flag just the reference is left unset.
        if (withCameraRoot) pc->cameraRoot = root->GetTransform();
        if (configure) configure(*pc);
        world.Attach(go, nullptr);
        return pc;
    }

    // A chaser (tag "Enemy", trigger capsule, agent) at `at`.
    EnemyController* Chaser(const std::string& name, glm::vec3 at, float speed = 3.5f, bool chase = true) {
        engine::GameObject* go = world.CreateUnattached(name, nullptr);
        go->SetTag("Enemy");
        go->GetTransform()->SetPosition(at);
        auto* cap = go->AddComponent<engine::CapsuleCollider>();
        cap->SetCenter({0, 1, 0});
        cap->SetRadius(0.5f);
        cap->SetIsTrigger(true);
        auto* agent = go->AddComponent<engine::NavMeshAgent>();
        agent->SetSpeed(speed);
        auto* enemy = go->AddComponent<EnemyController>();
        enemy->startChasingOnAwake = chase;
        world.Attach(go, nullptr);
        return enemy;
    }

    void Frames(int n) { t.Frames(n); }
    // The added half rounds to the nearest whole frame: 0.25 s gives 15.5, cut to 15. A quotient a
    // hair under a whole number would otherwise lose a frame.
    void Seconds(float s) { t.Frames(static_cast<int>(s / kDt + 0.5f)); }
    template <class P>
    bool RunUntil(P pred, float maxSeconds) {
        return t.RunUntil(pred, maxSeconds);
    }
    int LogCount(const std::string& text) const { return t.log.Count(text); }
};

} // namespace gameplay_test
