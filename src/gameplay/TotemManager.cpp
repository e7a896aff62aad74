/*
 * Runs the totem sequence as a chain of hide and show steps. InitializeTotems hides the registered
 * totems, and Awake then shows index 0 and places the marker. Each accepted report in
 * OnTotemActivated hides the reporting totem, shows the next one and starts a routine that moves
 * the marker. Showing goes by position in totemSequence while the marker goes by totemIndex, so
 * the list must be ordered by index without gaps.
 */
#include "gameplay/TotemManager.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "foundation/GameLog.h"
#include "gameplay/Totem.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdio>

ENGINE_REFLECT(TotemManager) {
    Field("lightningTemplate", &TotemManager::lightningTemplate);
    Field("lightning", &TotemManager::lightning);
    Field("totemSequence", &TotemManager::totemSequence);
    Field("initializeOnAwake", &TotemManager::initializeOnAwake);
    Field("currentActiveIndex", &TotemManager::currentActiveIndex);
    Field("isInitialized", &TotemManager::isInitialized);
    Field("lightningDuration", &TotemManager::lightningDuration);
    Field("lightningHeight", &TotemManager::lightningHeight);
    Field("enemyLayer", &TotemManager::enemyLayer);
    Field("damageRadius", &TotemManager::damageRadius);
    Method("InitializeTotems", &TotemManager::InitializeTotems);
}

namespace {

std::string PositionText(glm::vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

// Points the marker's forward axis straight up.
glm::quat MarkerRotation() { return glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)); }

} // namespace

void TotemManager::Awake() {
    // A later manager does not replace one that is still alive.
    if (!instance) instance = this;
    // Registration then waits for an explicit call or for the first report.
    if (!initializeOnAwake) return;
    InitializeTotems();
    Totem* first = RegisteredTotem(0);
    if (!first) {
        engine::Log::Error("TotemManager on '" + GetGameObject()->Path() +
                           "': no totem with index 0, no marker placed");
        return;
    }
    // Needed because InitializeTotems has just deactivated it. It comes before the marker steps,
    // so a missing template still leaves the first totem visible.
    first->GetGameObject()->SetActive(true);
    if (lightningTemplate.empty()) return;
    auto prefab = engine::Resources::LoadPrefab(lightningTemplate);
    if (!prefab) {
        engine::Log::Error("TotemManager: lightning marker template '" + lightningTemplate + "' not found");
        return;
    }
    if (engine::GameObject* marker = engine::Instantiate(*prefab)) {
        marker->GetTransform()->SetPosition(first->GetTotemPosition());
        marker->GetTransform()->SetRotation(MarkerRotation());
        lightning = marker;
    }
}

Totem* TotemManager::RegisteredTotem(int index) const {
    // Uses find rather than the index operator, which would insert an empty entry for an unknown
    // index.
    auto it = totems.find(index);
    return it == totems.end() ? nullptr : it->second.Get();
}

void TotemManager::InitializeTotems() {
    if (isInitialized) return;
    totems.clear();
    // Starting at -1 makes 0 the first index accepted.
    currentActiveIndex = -1;
    // An empty list is filled from the world in index order. The stable sort keeps search order
    // among equal indices, so the first one found is the one registered below.
    if (totemSequence.empty()) {
        std::vector<Totem*> found = engine::World::Current().FindAllComponents<Totem>(true);
        std::stable_sort(found.begin(), found.end(), [](Totem* a, Totem* b) { return a->totemIndex < b->totemIndex; });
        totemSequence.assign(found.begin(), found.end());
    }
    for (size_t i = 0; i < totemSequence.size(); ++i) {
        Totem* totem = totemSequence[i].Get();
        // An empty entry is skipped but keeps its place, so it still counts in SequenceLength.
        if (!totem) {
            engine::Log::Error("图腾序列中索引 " + std::to_string(i) + " 的图腾为空!");
            continue;
        }
        if (totems.count(totem->totemIndex)) {
            engine::Log::Error("发现重复的图腾索引: " + std::to_string(totem->totemIndex));
            continue;
        }
        totems[totem->totemIndex] = totem;
        totem->GetGameObject()->SetActive(false);
        GameLog::Log("注册图腾 " + std::to_string(totem->totemIndex) + " 到位置 " +
                     PositionText(totem->GetTotemPosition()));
    }
    isInitialized = true;
    GameLog::Log("图腾系统初始化完成，共 " + std::to_string(totems.size()) + " 个图腾");
}

void TotemManager::OnTotemActivated(Totem* totem, int index) {
    // Must come before the order check, since registering resets currentActiveIndex.
    if (!isInitialized) InitializeTotems();
    GameLog::Log("图腾索引 " + std::to_string(index) + " 被激活!");
    // With currentActiveIndex 0 only index 1 passes; a repeated 0 or an early 2 is logged and
    // dropped.
    if (index != currentActiveIndex + 1) {
        GameLog::LogWarning("图腾激活顺序错误! 当前索引: " + std::to_string(currentActiveIndex) +
                            ", 尝试激活: " + std::to_string(index));
        return;
    }
    currentActiveIndex = index;
    if (totem) totem->GetGameObject()->SetActive(false);
    const size_t next = static_cast<size_t>(currentActiveIndex + 1);
    if (next < totemSequence.size())
        if (Totem* following = totemSequence[next].Get()) following->GetGameObject()->SetActive(true);
    // With seven totems, index 5 sends the marker to 6 and index 6 starts no routine. It runs on
    // the manager, so hiding the totem does not affect it.
    if (index < static_cast<int>(totemSequence.size()) - 1) StartRoutine(MoveMarkerTo(index + 1));
}

engine::Routine TotemManager::MoveMarkerTo(int index) {
    // A totem registered later (a sequence still filling up) is waited for.
    while (!RegisteredTotem(index)) co_await engine::WaitForSeconds(0.1f);
    // Nothing suspends between the loop's last check and this lookup, so the totem found there is
    // still registered.
    CreateLightning(RegisteredTotem(index)->GetTotemPosition());
}

void TotemManager::CreateLightning(glm::vec3 targetPosition) {
    if (lightningTemplate.empty()) return;
    // Only the position changes; the upright rotation set in Awake stays. Without a marker object
    // nothing happens.
    if (engine::GameObject* marker = lightning.Get()) marker->GetTransform()->SetPosition(targetPosition);
}
