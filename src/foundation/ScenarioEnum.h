#pragma once
// The scenes by their position in the build list.
#include <cstdint>

enum class ScenarioEnum : int32_t {
    Default = 0,
    Menu = 1,
    Level1 = 2,
    level2 = 3,
    level3 = 4,
    level4 = 5,
    level5 = 6,
    level6 = 7,
    level7 = 8,
    level8 = 9,
};

// True when value names a member of ScenarioEnum.
constexpr bool IsScenario(int value) { return value >= 0 && value <= 9; }

// The level number of a scene (2..9 -> 1..8), 0 for the start and menu scenes.
constexpr int LevelOfScene(int scene) {
    return scene >= static_cast<int>(ScenarioEnum::Level1) && IsScenario(scene)
               ? scene - static_cast<int>(ScenarioEnum::Level1) + 1
               : 0;
}

// The name of a level's place, "" for no level. Each level is a place of its own: moonrise, a
// misty wood, cold rain, a blood moon, a storm, a frost night, a firefly marsh and the embers
// before dawn.
inline const char* LevelName(int level) {
    static const char* const names[] = {"月出", "雾林", "冷雨", "血月", "雷暴", "霜夜", "萤沼", "余烬"};
    return level >= 1 && level <= 8 ? names[level - 1] : "";
}

// The scene after a scene in play order: the next build index, and after the last level the
// first level again.
constexpr int NextScenario(int scene) {
    return IsScenario(scene + 1) ? scene + 1 : static_cast<int>(ScenarioEnum::Level1);
}
