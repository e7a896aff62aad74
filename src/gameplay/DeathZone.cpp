#include "gameplay/DeathZone.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/core/World.h"
#include "gameplay/DestroyAfter.h"
#include "gameplay/EnemyController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/TotemManager.h"
#include "ui/UIMgr.h"
#include "ui/windows/WinWnd.h"

#include <glm/gtc/quaternion.hpp>

ENGINE_REFLECT(DeathZone) {
    Field("lightningEffect", &DeathZone::lightningEffect);
    Field("strikeLifetime", &DeathZone::strikeLifetime);
    Field("strikes", &DeathZone::strikes);
    Field("struck", &DeathZone::struck);
}

void DeathZone::Awake() {
    // An authored collider is kept as it is; only a zone without one gets a box trigger.
    if (GetComponent<engine::Collider>()) return;
    GetGameObject()->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
}

void DeathZone::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->GetGameObject()->HasTag("Enemy")) return;
    TotemManager* manager = TotemManager::Instance();
    if (!manager || manager->CurrentActiveIndex() != ARMING_TOTEM_INDEX) return;
    EnemyController* enemy = other->GetGameObject()->GetComponent<EnemyController>();
    if (enemy) enemy->StopChasing();
    // The strike has begun: the level is won, and every chaser stands down for good.
    if (!struck) {
        struck = true;
        engine::Log::Info("DeathZone: the chasers stand down");
        for (EnemyController* e : engine::World::Current().FindAllComponents<EnemyController>(true)) e->StandDown();
    }
    if (enemy) enemy->TakeStrike(); // after the others stood down: this one is struck, not dazed
    StartRoutine(Strike(enemy ? engine::Ref<EnemyController>(enemy) : engine::Ref<EnemyController>()));
}

engine::GameObject* DeathZone::SpawnStrike(const engine::Prefab& prefab, glm::vec3 at) {
    engine::GameObject* bolt = engine::Instantiate(prefab);
    if (!bolt) return nullptr;
    bolt->GetTransform()->SetPosition(at);
    bolt->GetTransform()->SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
    // The strike is a root of the level's scene, so it also goes when the level ends; the zone
    // must not destroy it from its own destruction, which may be that same unload.
    if (!bolt->GetComponent<DestroyAfter>()) bolt->AddComponent<DestroyAfter>()->seconds = strikeLifetime;
    return bolt;
}

bool DeathZone::PlayerIsDead() {
    engine::GameObject* player = engine::World::Current().FindTagged("Player");
    auto* controller = player ? player->GetComponent<PlayerController>() : nullptr;
    return controller && controller->Dead();
}

engine::Routine DeathZone::Strike(engine::Ref<EnemyController> enemy) {
    auto prefab = lightningEffect.empty() ? nullptr : engine::Resources::LoadPrefab(lightningEffect);
    if (!lightningEffect.empty() && !prefab)
        engine::Log::Error("DeathZone: lightning effect template '" + lightningEffect + "' not found");
    glm::vec3 at = enemy ? enemy->GetTransform()->Position() : GetTransform()->Position();
    const std::string who = enemy ? enemy->GetGameObject()->Path() : std::string("?");
    for (int i = 0; i < STRIKES; ++i) {
        // A chaser destroyed meanwhile is struck where it was last seen.
        if (EnemyController* e = enemy.Get()) at = e->GetTransform()->Position();
        if (prefab) SpawnStrike(*prefab, at);
        ++strikes;
        engine::Log::Info("DeathZone: strike " + std::to_string(i + 1) + " of " + std::to_string(STRIKES) + " on '" +
                          who + "'");
        co_await engine::WaitForSeconds(STRIKE_INTERVAL);
    }
    // A dead player does not win: the win waits for a revive (a retry or restart reloads the
    // level and ends this routine with it).
    if (PlayerIsDead()) engine::Log::Info("DeathZone: the win waits until the player is alive");
    while (PlayerIsDead()) co_await engine::NextFrame();
    UIMgr::OpenWnd<WinWnd>();
}
