#include "ui/windows/LevelProgress.h"

#include "engine/core/World.h"
#include "engine/storage/Settings.h"
#include "foundation/GameLog.h"
#include "foundation/ScenarioEnum.h"
#include "foundation/ScenarioMgr.h"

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

const char* LevelName(int level) {
    // Each level is a place of its own: moonrise, a misty wood, cold rain, a blood moon, a
    // storm, a frost night, a firefly marsh and the embers before dawn.
    static const char* const names[] = {"月出", "雾林", "冷雨", "血月", "雷暴", "霜夜", "萤沼", "余烬"};
    return level >= 1 && level <= 8 ? names[level - 1] : "";
}

int NextLevelScene(int scene) { return IsScenario(scene + 1) ? scene + 1 : FIRST_LEVEL; }

int StoredLevelScene() {
    const int stored = engine::Settings::GetInt("CurrentLevel", FIRST_LEVEL);
    // A stored value that names no level (an old or damaged store) starts the first level.
    return LevelNumber(stored) ? stored : FIRST_LEVEL;
}

void RecordWin() {
    ScenarioMgr* scenarios = ScenarioMgr::Instance();
    const int scene = scenarios ? scenarios->CurrentScenario() : -1;
    const int level = LevelNumber(scene);
    if (!level) return;
    engine::World& world = engine::World::Current();
    if (world.FindByPath(WON_MARKER)) return;
    world.CreateGameObject(WON_MARKER);
    engine::Settings::SetInt("CurrentLevel", NextLevelScene(scene));
    GameLog::Log("第" + std::to_string(level) + "关完成，下一关：第" +
                 std::to_string(LevelNumber(NextLevelScene(scene))) + "关");
    if (const auto& hook = Hook()) hook(level);
}

void SetLevelCompleteHook(std::function<void(int level)> hook) { Hook() = std::move(hook); }

} // namespace LevelProgress
