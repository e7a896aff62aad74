#include "ui/windows/LevelProgress.h"

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Settings.h"
#include "foundation/GameLog.h"
#include "foundation/LevelHooks.h"
#include "foundation/ScenarioEnum.h"
#include "foundation/ScenarioMgr.h"

#include <algorithm>
#include <csignal>
#include <string>
#include <utility>

// Test hook: kills the process just before the win is stored, once its grouped write has gone
// to the writer but before the sync, or just after it is durable, so a test can show that a win
// is stored whole or not at all.
ENGINE_CONFIG_CHOICE("test.killAtWin", {"", "before", "grouped", "after"});

namespace LevelProgress {
namespace {
int lastWinCoins = 0;
void KillPoint(const char* when) {
    if (engine::Config::GetString("test.killAtWin", "") != when) return;
    engine::Log::Warning(std::string("test.killAtWin: killed ") + when);
    std::raise(SIGKILL);
}
constexpr int FIRST_LEVEL = static_cast<int>(ScenarioEnum::Level1);
constexpr int LAST_LEVEL = static_cast<int>(ScenarioEnum::level8);
// A marker object in the level's own scene: it goes with the scene, so every visit of a level
// (a retry reloads it) can be won once.
constexpr const char* WON_MARKER = "LevelWon";
} // namespace

int LevelNumber(int scene) { return LevelOfScene(scene); }

int NextLevelScene(int scene) { return NextScenario(scene); }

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
    KillPoint("before");
    {
        // The next level, the highest level unlocked, the whole reward and the reporter's
        // counters: one commit. The highest is read before "CurrentLevel" changes (an older
        // store's unlocks come from it) and never goes down: replaying an early level leaves
        // the later ones open.
        const int highest = std::max(std::min(scene + 1, LAST_LEVEL), HighestUnlockedScene());
        engine::Settings::Group win;
        engine::Settings::SetInt("CurrentLevel", NextLevelScene(scene));
        if (engine::Settings::GetInt(HIGHEST_LEVEL_KEY, 0) != highest)
            engine::Settings::SetInt(HIGHEST_LEVEL_KEY, highest);
        lastWinCoins = LevelHooks::PayReward(level);
        LevelHooks::LevelComplete(level);
    }
    KillPoint("grouped");
    // A win is worth the wait of one sync: durable before the player sees the window.
    engine::Settings::Save();
    GameLog::Log("第" + std::to_string(level) + "关完成，下一关：第" +
                 std::to_string(LevelNumber(NextLevelScene(scene))) + "关");
    KillPoint("after");
}

int LastWinCoins() { return lastWinCoins; }

} // namespace LevelProgress
