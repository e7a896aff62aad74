#pragma once
// Getting from one level to the next. A won level stores the next level's scene under
// "CurrentLevel" (after the last level comes the first: NextScenario, ScenarioEnum.h), which
// the menu's start button then starts, pays its reward and reports its completion once. The
// next level, the reward and the reporter's counters are one grouped write of the store (one
// commit), made durable before RecordWin returns: a killed process keeps all or none of them.
// A won level also unlocks the one after it: "HighestUnlockedLevel" keeps the scene of the
// highest level unlocked (default 2, the first level) and never goes down, so after the last
// level all eight stay open while the start button offers the first again.

namespace LevelProgress {

// Level number of a build index (2..9 -> 1..8), 0 for the start and menu scenes.
int LevelNumber(int scene);
// The scene that follows a level: the next build index, or Level1 after the last level.
int NextLevelScene(int scene);
// The scene the menu's start button starts ("CurrentLevel", default 2; a value that names no
// level gives 2).
int StoredLevelScene();
// The stored-settings key of the highest level unlocked (a scene, as "CurrentLevel").
inline constexpr const char* HIGHEST_LEVEL_KEY = "HighestUnlockedLevel";
// Whether the scene is the last level.
bool IsLastLevel(int scene);
// The scene of the highest level unlocked: the stored key, at least the first level and at
// least "CurrentLevel" (a store from before the key unlocks what its start button offered).
int HighestUnlockedScene();
// Whether the level of the scene can be started from the level select.
bool IsUnlocked(int scene);
// Called when the win window opens: stores the next level, pays the reward and reports the
// completion, once per loaded level (a second chaser struck, or the window opened again,
// changes nothing).
void RecordWin();

// Coins the last recorded win paid (the win window's reward text); 0 when it paid none.
int LastWinCoins();

} // namespace LevelProgress
