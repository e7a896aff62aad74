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

// The scene after a scene in play order: the next build index, and after the last level the
// first level again.
constexpr int NextScenario(int scene) {
    return IsScenario(scene + 1) ? scene + 1 : static_cast<int>(ScenarioEnum::Level1);
}
