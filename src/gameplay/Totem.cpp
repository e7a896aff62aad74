/*
 * Extends Switch with a single activation that plays effects and reports to the TotemManager.
 * Toggle sets its own flag, runs the base switch, starts the effects and reports last, passing its
 * index so that the manager can check the order.
 */
#include "gameplay/Totem.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "gameplay/TotemManager.h"

ENGINE_REFLECT(Totem) {
    Field("totemIndex", &Totem::totemIndex);
    Field("activateEffect", &Totem::activateEffect);
    Field("activateBurst", &Totem::activateBurst);
    Field("totemManager", &Totem::totemManager);
    Field("hasActivated", &Totem::hasActivated);
}

void Totem::Start() {
    Switch::Start();
    if (!totemManager) totemManager = engine::World::Current().FindFirstComponent<TotemManager>(true);
    if (!totemManager) engine::Log::Error("图腾 " + Name() + " 没有设置TotemManager引用!");
}

void Totem::Toggle() {
    if (hasActivated) return;
    // Set before the base call, so a callback that toggles this totem again returns at once.
    hasActivated = true;
    Switch::Toggle();
    if (engine::ParticleEffect* effect = activateEffect.Get()) effect->Play();
    SpawnBurst();
    if (TotemManager* manager = totemManager.Get())
        manager->OnTotemActivated(this, totemIndex);
    else
        engine::Log::Error("图腾 " + Name() + " 无法通知TotemManager，因为引用为空!");
}

void Totem::SpawnBurst() {
    // An empty name means no burst is wanted and is not an error; a name that yields no object is
    // logged.
    if (activateBurst.empty()) return;
    auto prefab = engine::Resources::LoadPrefab(activateBurst);
    engine::GameObject* burst = prefab ? engine::Instantiate(*prefab) : nullptr;
    if (!burst) {
        engine::Log::Error("Totem " + Name() + ": activation burst template '" + activateBurst + "' not found");
        return;
    }
    burst->GetTransform()->SetPosition(GetTotemPosition());
}

glm::vec3 Totem::GetTotemPosition() const { return GetTransform()->Position(); }
