#include "ui/windows/LevelProgress.h"

#include "engine/core/World.h"
#include "engine/storage/Settings.h"
#include "foundation/GameLog.h"
#include "foundation/ScenarioEnum.h"
#include "foundation/ScenarioMgr.h"

#include <algorithm>
#include <string>
#include <utility>

namespace LevelProgress {
namespace {
std::function<void(int)>& Hook() {
    static std::function<void(int)> hook;
    return hook;
}
constexpr int FIRST_LEVEL = static_cast<int>(ScenarioEnum::Level1);
constexpr int LAST_LEVEL = static_cast<int>(ScenarioEnum::level8);
// A marker object in the level's own scene: it goes with the scene, so every visit of a level
// (a retry reloads it) can be won once.
constexpr const char* WON_MARKER = "LevelWon";
} // namespace

int LevelNumber(int scene) { return scene >= FIRST_LEVEL && scene <= LAST_LEVEL ? scene - FIRST_LEVEL + 1 : 0; }

int NextLevelScene(int scene) { return IsScenario(scene + 1) ? scene + 1 : FIRST_LEVEL; }

int StoredLevelScene() {
    const int stored = engine::Settings::GetInt("CurrentLevel", FIRST_LEVEL);
    // A stored value that names no level (an old or damaged store) starts the first level.
    return LevelNumber(stored) ? stored : FIRST_LEVEL;
}

bool IsLastLevel(int scene) { return scene == LAST_LEVEL; }

int HighestUnlockedScene() {
    const int stored = engine::Settings::GetInt(HIGHEST_LEVEL_KEY, FIRST_LEVEL);
    const int highest = std::max(LevelNumber(stored) ? stored : FIRST_LEVEL, StoredLevelScene());
    return std::min(highest, LAST_LEVEL);
}

bool IsUnlocked(int scene) { return LevelNumber(scene) && scene <= HighestUnlockedScene(); }

void RecordWin() {
    ScenarioMgr* scenarios = ScenarioMgr::Instance();
    const int scene = scenarios ? scenarios->CurrentScenario() : -1;
    const int level = LevelNumber(scene);
    if (!level) return;
    engine::World& world = engine::World::Current();
    if (world.FindByPath(WON_MARKER)) return;
    world.CreateGameObject(WON_MARKER);
    // Never lower: replaying an early level leaves the later ones open (read before
    // "CurrentLevel" changes: an older store's unlocks come from it).
    const int highest = std::max(std::min(scene + 1, LAST_LEVEL), HighestUnlockedScene());
    engine::Settings::SetInt("CurrentLevel", NextLevelScene(scene));
    if (engine::Settings::GetInt(HIGHEST_LEVEL_KEY, 0) != highest) engine::Settings::SetInt(HIGHEST_LEVEL_KEY, highest);
    GameLog::Log("第" + std::to_string(level) + "关完成，下一关：第" +
                 std::to_string(LevelNumber(NextLevelScene(scene))) + "关");
    if (const auto& hook = Hook()) hook(level);
}

void SetLevelCompleteHook(std::function<void(int level)> hook) { Hook() = std::move(hook); }

} // namespace LevelProgress
